// The commands of docs/guide.md run as they are written there: every ```sh
// block, in order, in one fresh folder.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

// The ```sh blocks of a Markdown text, joined in order.
std::string ShellBlocks(const std::string& markdown) {
  std::istringstream in(markdown);
  std::string line, script;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line == "```sh") {
      inside = true;
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      script += line + "\n";
    }
  }
  return script;
}

class Guide : public Scratch {};

TEST_F(Guide, ItsCommandsRunAsWritten) {
  const std::string script = ShellBlocks(ReadFile(PCFGEN_SOURCE_DIR "/docs/guide.md"));
  ASSERT_NE(script.find("pcfgen init"), std::string::npos) << "the guide has no ```sh block with pcfgen init";
  const Outcome o = Shell(script);
  EXPECT_EQ(o.exit_code, 0) << "script:\n" << script << "\nstdout:\n" << o.out << "\nstderr:\n" << o.err;
}

}  // namespace
