// The commands of docs/guide.md run as they are written there: every ```sh
// block, in order, in one fresh folder.
#include <gtest/gtest.h>

#include <algorithm>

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

// The rows of the part-type table of docs/model-format.md work when copied:
// the starter has each of them.
TEST_F(Guide, ThePartTypeTableRowsAreTheStartersRows) {
  const std::string doc = ReadFile(PCFGEN_SOURCE_DIR "/docs/model-format.md");
  const auto from = doc.find("## Part types and what they become in the PCF");
  ASSERT_NE(from, std::string::npos);
  ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  const std::string symbols = ReadFile(dir_ / "proj/tables/ISOSymbols.csv");
  std::istringstream lines(doc.substr(from, doc.find("\n## ", from + 1) - from));
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("| ", 0) != 0) continue;
    // The ISOSymbols column: the fourth cell, a row in backquotes.
    std::size_t at = 0;
    for (int bar = 0; bar < 3 && at != std::string::npos; ++bar) at = line.find(" | ", at + 1);
    if (at == std::string::npos || line.compare(at + 3, 1, "`") != 0) continue;
    const std::string row = line.substr(at + 4, line.find('`', at + 4) - at - 4);
    if (std::count(row.begin(), row.end(), ',') != 2) continue;
    SCOPED_TRACE(row);
    ++rows;
    EXPECT_NE(symbols.find("\n" + row + "\n"), std::string::npos) << symbols;
  }
  EXPECT_GE(rows, 10);
}

}  // namespace
