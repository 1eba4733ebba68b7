// An output never takes the place of an input: a project file, another
// output of the same run, a link, a FIFO or a folder is refused before the
// run, with the path, and the project stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"

namespace {

using namespace cli_test;

// Runs the command line in a scratch folder with output paths that collide with something it reads
// or with another output, then checks the exit code, the message and what is on disk. SetUp makes
// a project next to a FIFO, a folder, a symbolic link and a hard link, and keeps the contents of
// the model and the settings. ExpectProjectAsItWas compares the disk with those copies, so a test
// that edits a project file itself has to refresh the copy first. The last two tests turn to the
// report command and to a copy folder that already holds a PCF.
class OutputChecks : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    // The && chain stops at the first step that fails, so one exit code vouches for the whole
    // setup. hard.json is a second name of the same file as model.json, so comparing the text of
    // the paths would not find that clash.
    ASSERT_EQ(Shell("pcfgen init proj && mkfifo fifo && mkdir dir && ln -s victim.txt link && echo keep >victim.txt && "
                    "ln proj/model.json hard.json")
                  .exit_code,
              0);
    model_ = ReadFile(dir_ / "proj/model.json");
    settings_ = ReadFile(dir_ / "proj/project.toml");
  }
  // A write through the link would show up in victim.txt. The FIFO is checked by its type alone,
  // because opening it to read would block while nobody writes to it.
  void ExpectProjectAsItWas() {
    EXPECT_EQ(ReadFile(dir_ / "proj/model.json"), model_);
    EXPECT_EQ(ReadFile(dir_ / "proj/project.toml"), settings_);
    EXPECT_EQ(ReadFile(dir_ / "victim.txt"), "keep\n");
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  }
  std::string model_, settings_;
};

TEST_F(OutputChecks, OutputsThatWouldReplaceAnInputAreRefusedWithThePath) {
  // The messages repeat the path as typed, even the roundabout ./proj/../proj/model.json. In the
  // a.pcf row the two final names differ: the log clashes with a.pcf.part, the name --output uses
  // while its file is unfinished.
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"-o proj/model.json", "--output: proj/model.json is a file of the project, not an output"},
      {"-o ./proj/../proj/model.json", "--output: ./proj/../proj/model.json is a file of the project, not an output"},
      {"-o hard.json", "--output: hard.json is a file of the project, not an output"},
      {"-o out.pcf --log proj/project.toml", "--log: proj/project.toml is a file of the project, not an output"},
      {"-o proj/tables/new.csv", "--output: proj/tables/new.csv lies in the project's tables folder"},
      {"-o x.pcf --log x.pcf", "--log: x.pcf is given for --output too; give each output a path of its own"},
      {"-o a.pcf --log a.pcf.part", "--log: a.pcf.part is given for the partial file of --output too"},
      {"-o fifo", "--output: fifo is a FIFO, not a regular file"},
      {"-o dir", "--output: dir is a folder, not a file"},
      {"-o link", "--output: link is a symbolic link; give the file it points to, or another name"},
      {"-o ok.pcf --log link", "--log: link is a symbolic link"},
      {"-o /dev/null", "--output: /dev/null is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = Shell(std::string("pcfgen pcf proj ") + c.arguments);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_NE(o.err.find(std::string(c.message)), std::string::npos) << o.err;
    // Checked apart from the message because a row may stop short of the full text, as the --log
    // link row does.
    EXPECT_NE(o.err.find("; nothing was written\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    ExpectProjectAsItWas();
  }
  // In the row with ok.pcf the output itself is fine and the log is refused, so one bad path has
  // to stop the other output too.
  EXPECT_FALSE(fs::exists(dir_ / "ok.pcf"));
}

TEST_F(OutputChecks, AnErrorLogSettingThatNamesAnInputIsRefused) {
  WriteFile(dir_ / "proj/project.toml",
            Replaced(settings_, "error_log = \"isogen/Starter/ErrorLog.txt\"", "error_log = \"model.json\""));
  // The copy must follow the edit above, or ExpectProjectAsItWas would compare with the settings
  // from before it and fail.
  settings_ = ReadFile(dir_ / "proj/project.toml");
  const Outcome o = Shell("pcfgen generate proj");
  EXPECT_EQ(o.exit_code, 2);
  // The setting says just model.json, yet the message names the file inside proj: the value is
  // resolved against the project folder, not the folder the command runs in.
  EXPECT_NE(o.err.find("isogen.error_log in project.toml: " + (dir_ / "proj/model.json").string() +
                       " is a file of the project, not an output; nothing was written\n"),
            std::string::npos)
      << o.err;
  ExpectProjectAsItWas();
}

// The report of a PCF never takes the place of the PCF or the log it reads.
TEST_F(OutputChecks, AReportNeverReplacesWhatItReads) {
  ASSERT_EQ(Shell("pcfgen pcf proj -o L.pcf >/dev/null").exit_code, 0);
  const std::string pcf = ReadFile(dir_ / "L.pcf");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"L.pcf -o L.pcf", "--output: L.pcf is the file read, not an output"},
      {"L.pcf --log L.pcf.log -o L.pcf.log", "--output: L.pcf.log is the error log read, not an output"},
      {"L.pcf -o fifo", "--output: fifo is a FIFO, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = Shell(std::string("pcfgen report ") + c.arguments);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // One comparison after the loop is enough, since a write by an earlier row would still show
  // here.
  EXPECT_EQ(ReadFile(dir_ / "L.pcf"), pcf);
}

// --out keeps a PCF of the same name from an earlier run (its name is unique
// only in INPUTS, which the user may have emptied since) and says which one
// this run's is.
TEST_F(OutputChecks, OutKeepsAnEarlierPcfOfTheSameName) {
  ASSERT_EQ(Shell("mkdir copies && pcfgen generate proj --pipeline L-100 --out copies").exit_code, 0);
  const std::string first = ReadFile(dir_ / "copies/L-100.pcf");
  ASSERT_FALSE(first.empty());
  // A text no run would produce, so the check at the end can tell the kept file from a fresh copy.
  WriteFile(dir_ / "copies/L-100.pcf", "an earlier PCF\n");
  // Frees the name in INPUTS. With the file still there the second run would take L-100_A, and
  // nothing would clash in copies.
  fs::remove(dir_ / "proj/isogen/Starter/INPUTS/L-100.pcf");
  const Outcome o = Shell("pcfgen generate proj --pipeline L-100 --out copies");
  // Keeping the earlier copy is a notice, not a failure: the run still ends with 0.
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(o.err.find("--out: copies/L-100.pcf exists already and is kept; this run's is " +
                       (dir_ / "proj/isogen/Starter/INPUTS/L-100.pcf").string() + "\n"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(ReadFile(dir_ / "copies/L-100.pcf"), "an earlier PCF\n");
  EXPECT_TRUE(fs::exists(dir_ / "copies/ErrorLog.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "copies/ErrorLog.txt.part"));
}

}  // namespace
