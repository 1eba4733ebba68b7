// Typing mistakes on the command line are answered with the name meant.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

// Checks how the command line answers names it does not know, and that init leaves a folder in use
// alone. The first test feeds it misspelt subcommands and options and compares the start of
// standard error with the expected hint; the second looks at the disk after a refused init.
class Usage : public Scratch {};

TEST_F(Usage, MisspeltNamesGetTheClosestOne) {
  fs::create_directories(dir_ / "proj");
  // The frobnicate row is close to no subcommand, so the full list is expected instead of a guess.
  // In the --pipline=L-1 row the value after the equals sign is left out of the name that is
  // looked up and quoted.
  const struct {
    const char* command;
    const char* hint;
  } cases[] = {
      {"pcfgen chek proj", "pcfgen: unknown subcommand \"chek\"; did you mean \"check\"?\n"},
      {"pcfgen frobnicate", "pcfgen: unknown subcommand \"frobnicate\" (the subcommands are init check pcf generate "
                            "lint import-pcf report import-ifc)\n"},
      {"pcfgen pcf proj --ouptut x.pcf", "pcfgen pcf: unknown option \"--ouptut\"; did you mean \"--output\"?\n"},
      {"pcfgen generate proj --run-isgen", "pcfgen generate: unknown option \"--run-isgen\"; did you mean "
                                           "\"--run-isogen\"?\n"},
      {"pcfgen generate proj --pipline=L-1", "pcfgen generate: unknown option \"--pipline\"; did you mean "
                                             "\"--pipeline\"?\n"},
      {"pcfgen --verison", "pcfgen: unknown option \"--verison\"; did you mean \"--version\"?\n"},
      {"pcfgen generate proj --each-pipelines", "pcfgen generate: unknown option \"--each-pipelines\"; did you mean "
                                                "\"--each-pipeline\"?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = Shell(c.command);
    EXPECT_EQ(o.exit_code, 2);
    // Cuts standard error to the length of the hint: the hint must come first, and what follows it
    // is left open.
    EXPECT_EQ(o.err.substr(0, std::string(c.hint).size()), c.hint) << o.err;
  }
  // The option of the worker processes is no name to offer a user.
  const Outcome o = Shell("pcfgen generate proj --workr");
  EXPECT_EQ(o.exit_code, 2);
  // --workr is one letter short of --worker, so a plain search for the closest name would offer
  // it.
  EXPECT_EQ(o.err.find("--worker"), std::string::npos) << o.err;
}

TEST_F(Usage, InitNeverWritesOverAFolderInUse) {
  WriteFile(dir_ / "proj" / "notes.txt", "mine");
  const Outcome o = Shell("pcfgen init proj");
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.err.find("proj: exists and is not an empty folder"), std::string::npos) << o.err;
  EXPECT_EQ(ReadFile(dir_ / "proj" / "notes.txt"), "mine");
  // Without a model.json the refusal came before init put its model there, not halfway through.
  EXPECT_FALSE(fs::exists(dir_ / "proj" / "model.json"));
}

}  // namespace
