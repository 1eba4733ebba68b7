// The pcfgen command run through the shell in a scratch folder of the test's
// own, as the guide's readers run it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace cli_test {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Text with `from` replaced by `to` once; the test fails when `from` is absent.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "\"" << from << "\" not found";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class Scratch : public testing::Test {
 protected:
  // `script` run by sh in the scratch folder; pcfgen and sketchrun are found on PATH.
  Outcome Shell(const std::string& script) {
    WriteFile(dir_ / ".script.sh", script);
    const std::string command = "cd '" + dir_.string() + "' && PATH='" PCFGEN_EXE_DIR
                                "':\"$PATH\" sh -e .script.sh >.out 2>.err";
    const int status = std::system(command.c_str());
    Outcome o;
    o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadFile(dir_ / ".out");
    o.err = ReadFile(dir_ / ".err");
    fs::remove(dir_ / ".script.sh");
    fs::remove(dir_ / ".out");
    fs::remove(dir_ / ".err");
    return o;
  }

  testing_support::ScratchDir scratch_;
  const fs::path dir_ = scratch_.Dir();
};

}  // namespace cli_test
