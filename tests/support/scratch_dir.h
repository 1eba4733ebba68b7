// A throw-away directory of one test's own (named after the process and a
// counter, so runs at the same time never share one) for projects, awkward
// files (FIFOs, links, huge sparse files) or output; removed with everything
// in it at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class ScratchDir {
 public:
  ScratchDir() {
    namespace fs = std::filesystem;
    static int counter = 0;
    dir_ = (fs::temp_directory_path() /
            ("pcfgen-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
               .string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Writes `text` to `name`, creating the folders on the way.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

 private:
  std::string dir_;
};

}  // namespace testing_support
