// What pcf and generate print at the end: only files the run wrote, the
// outcome worded alike, and each failure with what it is about.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace {

using namespace cli_test;

// Each test gets a scratch folder holding a fresh starter project, proj, made by pcfgen init
// itself. Commands name it by a relative path and the tests reach the same files through dir_.
// Tests that run a table of cases make proj anew for each case where a case changes it.
class Outcomes : public Scratch {
 protected:
  // The base goes first because it prepares the folder that init writes into. A fatal assertion in
  // SetUp makes gtest skip the test body, so no test runs against a project that was not made.
  void SetUp() override {
    Scratch::SetUp();
    ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
  }
  // Reads project.toml whole, swaps the text and writes it back. The from text has to be spelled
  // as the starter spells it, quotes and blanks included.
  void Edit(const std::string& from, const std::string& to) {
    WriteFile(dir_ / "proj/project.toml", Replaced(ReadFile(dir_ / "proj/project.toml"), from, to));
  }
};

TEST_F(Outcomes, FailuresNameWhatTheyAreAbout) {
  // Each row makes one edit to the starter, runs one command and looks for one piece of stderr.
  // The first two rows share their edit: the message has the scratch folder's path in the middle,
  // which differs from run to run, so one row checks the text before it and the other the text
  // after it.
  const struct {
    const char* name;
    const char* from;
    const char* to;
    const char* command;
    int exit_code;
    const char* message;
  } cases[] = {
      {"project directory", "project = \"isogen/Starter\"", "project = \"isogen/Nope\"", "pcfgen generate proj", 1,
       "generation failed: IsoProjValidityERR: The ISOGEN project directory does not exist or cannot be written.\n"
       "  about: the ISOGEN project directory "},
      {"project directory named", "project = \"isogen/Starter\"", "project = \"isogen/Nope\"", "pcfgen generate proj",
       1, "/proj/isogen/Nope does not exist (isogen.root and isogen.project in proj/project.toml)\n"},
      {"style not set", "style = \"isogen/Starter/Final-Basic\"", "style = \"\"", "pcfgen generate proj", 1,
       "  about: isogen.style not set in proj/project.toml\n"},
      {"runner not found", "runner = \"sketchrun\"", "runner = \"no-such-irun\"", "pcfgen generate proj --run-isogen",
       1, "generation failed: NoISOGenLicense: The ISOGEN runner could not be started.\n"
          "  about: the runner no-such-irun, found neither beside pcfgen nor on PATH (isogen.runner in "
          "proj/project.toml)\n"},
      {"runner not set", "runner = \"sketchrun\"", "runner = \"\"", "pcfgen generate proj --run-isogen", 1,
       "  about: isogen.runner not set in proj/project.toml\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Edits must not add up. Without a new project the second row would find its from text already
    // replaced, and the style row would still stop at the missing project directory left by the
    // rows before it.
    fs::remove_all(dir_ / "proj");
    ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
    Edit(c.from, c.to);
    const Outcome o = Shell(c.command);
    EXPECT_EQ(o.exit_code, c.exit_code) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

TEST_F(Outcomes, UsageMistakesStopBeforeTheRun) {
  // These rows can share one project, since each command has to stop before it writes. Exit code 2
  // sets a wrong command line apart from a run that began and failed, which gives 1.
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"pcfgen pcf proj -o out/L-100.pcf", "--output: the folder out does not exist; nothing was written\n"},
      {"pcfgen pcf proj -o L-100.pcf --log logs/L-100.log", "--log: the folder logs does not exist; nothing was written\n"},
      {"pcfgen generate proj --import", "--import requires --run-isogen\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = Shell(c.command);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");  // no path is printed for a file nobody wrote
  }
  // The second row is the one that could leave this file: its PCF path is good and its log folder
  // is missing. A command that opened the PCF before checking the log path would be caught here.
  EXPECT_FALSE(fs::exists(dir_ / "L-100.pcf"));
}

TEST_F(Outcomes, SuccessIsWordedAlikeAndTheDefaultLogIsWhereTheHelpSaysIt) {
  const Outcome help = Shell("pcfgen pcf --help");
  EXPECT_NE(help.out.find("default: the PCF path with .log added, out.pcf.log"), std::string::npos) << help.out;
  // No --log is given, so the log's path comes from the default the help has just stated:
  // proj/L-100.pcf with .log added.
  const Outcome pcf = Shell("pcfgen pcf proj -o proj/L-100.pcf");
  ASSERT_EQ(pcf.exit_code, 0) << pcf.err;
  EXPECT_EQ(pcf.err, "");
  EXPECT_EQ(pcf.out, "PCF: proj/L-100.pcf\nerror log: proj/L-100.pcf.log\nthe run succeeded: 5 of 5 components written; "
                     "3 log entries (3 no bolt set), see the error log\n");
  EXPECT_TRUE(fs::exists(dir_ / "proj/L-100.pcf.log"));
  const Outcome generate = Shell("pcfgen generate proj");
  ASSERT_EQ(generate.exit_code, 0) << generate.err;
  // Takes the last line of the output. The search starts at size - 2 to step over the closing
  // newline: for "a\nb\n", of size 4, it starts at 2, finds the newline at 1, and the text from 2
  // on is "b\n".
  EXPECT_EQ(generate.out.substr(generate.out.rfind('\n', generate.out.size() - 2) + 1),
            "the run succeeded: 5 of 5 components written; 3 log entries (3 no bolt set), see the error log\n");
  const Outcome help_generate = Shell("pcfgen generate --help");
  EXPECT_NE(help_generate.out.find("The error log goes to isogen.error_log of project.toml."), std::string::npos);
}

// A run that succeeds says how many of the parts it was handed it wrote,
// which it left out or cut short, and its log's entries by kind: the same
// as a line and, with --json, for scripts.
TEST_F(Outcomes, ASucceededRunCountsWhatItWroteAndLogged) {
  // file is relative to proj, and the one replacement in it decides what gets left out. The kinds
  // in brackets add up to the total before them, as in the last row: 5 + 5 + 4 + 2 + 2 = 18.
  const struct {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    const char* counts;  // after "the run succeeded: "
  } cases[] = {
      {"the starter as it is", "project.toml", "", "",
       "5 of 5 components written; 3 log entries (3 no bolt set), see the error log"},
      {"a reducer's four-character SKEY", "tables/ISOSymbols.csv", "GateValve,VTFL,VALVE",
       "GateValve,RCBW,REDUCER-CONCENTRIC",
       "4 of 5 components written, 1 left out (VALVE-1); 3 log entries (2 no bolt set, 1 not written), see the "
       "error log"},
      {"no options row", "tables/ISOComponentOptions.csv", "VALVE,TAG", "VALVE-X,TAG",
       "4 of 5 components written, 1 partly written (VALVE-1); 4 log entries (2 no bolt set, 1 no component "
       "options, 1 not written), see the error log"},
      {"no size row", "tables/ISONominalSizeMapping.csv", "50mm,50", "DN50,50",
       "0 of 5 components written, 5 left out (PIPE-1, ELBOW-1, PIPE-2, FLANGE-1, VALVE-1); 18 log entries (5 sizes "
       "not read, 5 not written, 4 end positions not computed, 2 without an ISO component type, 2 routes not read), "
       "see the error log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "proj");
    ASSERT_EQ(Shell("pcfgen init proj").exit_code, 0);
    WriteFile(dir_ / "proj" / c.file, Replaced(ReadFile(dir_ / "proj" / c.file), c.from, c.to));
    const Outcome o = Shell("pcfgen pcf proj -o proj/L-100.pcf");
    // Parts left out do not make a run fail: the exit code is 0 even in the last row, where none
    // of the 5 components is written.
    EXPECT_EQ(o.exit_code, 0) << o.err;
    // The newlines on both sides make the match cover a whole line, so extra words before or after
    // the counts would fail it.
    EXPECT_NE(o.out.find(std::string("\nthe run succeeded: ") + c.counts + "\n"), std::string::npos) << o.out;
  }
  // This runs on the project as the last row left it, without the size row, hence 0 written and 18
  // entries below. A row added after that one would change what is expected here.
  const Outcome json = Shell("pcfgen pcf proj -o proj/L-100.pcf --json");
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out.rfind('\n'), json.out.size() - 1);
  // The first newline is also the last character, so the JSON is a single line that a script can
  // read as one record.
  EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << "one line:\n" << json.out;
  for (const char* member :
       {"{\"pcf\": \"proj/L-100.pcf\", \"error_log\": \"proj/L-100.pcf.log\", \"succeeded\": true, ",
        "\"error_key\": \"SuccessMessage\", \"error_text\": \"The PCF file was generated successfully.\", ",
        "\"components\": {\"selected\": 5, \"written\": 0, \"left_out\": [{\"id\": \"PIPE-1\", \"symbol\": \"Pipe\", "
        "\"key\": \"PcfGenerationERR_1001\", \"reason\": \"its nominal size \\\"50mm\\\" has no row in "
        "ISONominalSizeMapping\"}, ",
        "\"partly_written\": []}, \"log_entries\": {\"total\": 18, \"by_key\": {\"EndPositionDataError\": 4, "})
    EXPECT_NE(json.out.find(member), std::string::npos) << member << "\nin:\n" << json.out;
  // generate says the same, with the drawing documents it made.
  ASSERT_EQ(Shell("pcfgen init gen").exit_code, 0);
  // A new project is used because proj still lacks its size row. With the starter untouched, all 5
  // components are written and the log has 3 entries.
  const Outcome generate = Shell("pcfgen generate gen --pipeline L-100 --run-isogen --import --json");
  EXPECT_EQ(generate.exit_code, 0) << generate.err;
  // On success generate gives null for error_key and error_text, where pcf gives SuccessMessage
  // and its text. The member that reads the same in both is succeeded.
  for (const char* member :
       {"\"succeeded\": true, \"error_key\": null, \"error_text\": null, \"components\": {\"selected\": 5, "
        "\"written\": 5, \"left_out\": [], \"partly_written\": []}, \"log_entries\": {\"total\": 3, \"by_key\": "
        "{\"ISOBoltMappingError\": 3}}, \"drawing_documents\": [{\"manifest\": \"gen/drawings/drawing-1/drawing.json\", "
        "\"sheet_previews\": [\"gen/drawings/drawing-1/sheet-1.svg\""})
    EXPECT_NE(generate.out.find(member), std::string::npos) << member << "\nin:\n" << generate.out;
}

TEST_F(Outcomes, AFailedRunDoesNotShowTheFilesOfAnEarlierOne) {
  // This run has to succeed, so that its PCF, log and drawing are on disk when the next one fails.
  // The next run's output must not list them merely because they exist.
  ASSERT_EQ(Shell("pcfgen generate proj --run-isogen --import").exit_code, 0);
  Edit("project = \"isogen/Starter\"", "project = \"isogen/Nope\"");
  const Outcome o = Shell("pcfgen generate proj --run-isogen --import");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.out, "PCF: (none written)\nerror log: (none written)\n");
  // This run wrote no log, so pointing to one would send the reader to the earlier run's entries.
  EXPECT_EQ(o.err.find("see the error log"), std::string::npos) << o.err;
}

// A PCF has its name only once it is finished: a run that stops after opening
// it shows where what it wrote is, and leaves no PCF of that name, not even
// the earlier run's.
TEST_F(Outcomes, AnUnfinishedPcfIsShownAsWhatItIs) {
  ASSERT_EQ(Shell("pcfgen pcf proj -o proj/L-100.pcf").exit_code, 0);
  const std::string earlier = ReadFile(dir_ / "proj/L-100.pcf");
  // Without the unit table the run stops after it has opened its output, which is the case wanted
  // here: a .part file and a log exist, but no finished PCF.
  fs::remove(dir_ / "proj/tables/ISOUnitMapping.csv");
  const Outcome o = Shell("pcfgen pcf proj -o proj/L-100.pcf");
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_EQ(o.out, "PCF: (none written; what was written is in proj/L-100.pcf.part)\nerror log: proj/L-100.pcf.log\n");
  // The earlier run's PCF is not this run's to remove.
  EXPECT_EQ(ReadFile(dir_ / "proj/L-100.pcf"), earlier);
  EXPECT_TRUE(fs::exists(dir_ / "proj/L-100.pcf.part"));

  // 251 letters fit the usual limit of 255 bytes for a file name, and so does the name with .log,
  // at exactly 255. With .part it comes to 256, so the length check has to count the suffix of the
  // unfinished file.
  const std::string too_long = "proj/" + std::string(251, 'L');
  const Outcome long_name = Shell("pcfgen pcf proj -o " + too_long);
  EXPECT_EQ(long_name.exit_code, 2);
  EXPECT_NE(long_name.err.find("--output: the file name is too long"), std::string::npos) << long_name.err;
  EXPECT_EQ(long_name.out, "");
}

// A disk that fills while the import writes the drawing: the folder it left
// is named as unfinished, not printed as a drawing document. Needs a mount
// namespace of its own (root), so the small file system goes with it.
TEST_F(Outcomes, AnUnfinishedDrawingIsNotShownAsADocument) {
  if (Shell("unshare -m true").exit_code != 0) GTEST_SKIP() << "no mount namespace for a full disk";
  // Only the drawings are sent to the small disk; the project's other files stay on the ordinary
  // one, so the run gets as far as the import. The table is appended at the end of the file, which
  // works while the starter has no [drafting] table: TOML does not allow one to be defined twice.
  WriteFile(dir_ / "proj/project.toml",
            ReadFile(dir_ / "proj/project.toml") + "\n[drafting]\ndirectory = \"" + (dir_ / "full/drawings").string() + "\"\n");
  // The mount point has to exist beforehand. The tmpfs covers it inside the new namespace alone,
  // so outside it the folder stays empty.
  fs::create_directories(dir_ / "full");
  // 12k less the 8k filler leaves 4k: room to begin the drawing but not to finish it. The echo
  // puts pcfgen's exit code on stdout, because the code of the whole command is that of the echo.
  const Outcome o = Shell(
      "unshare -m sh -c 'mount -t tmpfs -o size=12k tmpfs full && "
      "dd if=/dev/zero of=full/filler bs=1k count=8 2>/dev/null && "
      "pcfgen generate proj --pipeline L-100 --run-isogen --import; echo \"exit $?\"'");
  EXPECT_NE(o.out.find("exit 1\n"), std::string::npos) << o.out << o.err;
  EXPECT_EQ(o.out.find("drawing document:"), std::string::npos) << o.out;
  EXPECT_NE(o.err.find("full/drawings/drawing-1 holds an unfinished document\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
}

// A disk that fills takes the error log with the PCF: the log, cut short,
// is named as such and not pointed to as the record of the run.
TEST_F(Outcomes, AnErrorLogCutShortIsNamedAsSuch) {
  if (Shell("unshare -m true").exit_code != 0) GTEST_SKIP() << "no mount namespace for a full disk";
  fs::create_directories(dir_ / "full");
  std::string toml = ReadFile(dir_ / "proj/project.toml");
  // Each key ends in the six letters isogen. Cutting them off leaves the name and the opening
  // quote, and the absolute path goes in there: root = "isogen becomes root =
  // "<scratch>/full/isogen. What follows in the file, such as /Starter, is kept.
  for (const char* key : {"root = \"isogen", "project = \"isogen", "style = \"isogen", "error_log = \"isogen"}) {
    const std::string from(key);
    toml = Replaced(toml, from, from.substr(0, from.size() - 6) + (dir_ / "full").string() + "/isogen");
  }
  WriteFile(dir_ / "proj/project.toml", toml);
  // The folders are made after the mount, since the tmpfs hides whatever was in full, and without
  // them the run would stop at the missing project directory instead. The filler takes all 16k,
  // and the semicolon after dd lets pcfgen start even if dd itself runs out of room.
  const Outcome o = Shell(
      "unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs full && mkdir -p full/isogen/Starter/Final-Basic && "
      "dd if=/dev/zero of=full/filler bs=1k count=16 2>/dev/null; "
      "pcfgen generate proj --pipeline L-100; echo \"exit $?\"'");
  EXPECT_NE(o.out.find("exit 1\n"), std::string::npos) << o.out << o.err;
  EXPECT_NE(o.err.find("generation failed: PCFWriteError"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("error log " + (dir_ / "full/isogen/Starter/ErrorLog.txt").string() +
                       " is cut short: it lacks the run's closing line"),
            std::string::npos)
      << o.err;
  // The usual pointer to the log is left out as well, because a log without its end cannot stand
  // as the record of the run.
  EXPECT_EQ(o.err.find("see the error log"), std::string::npos) << o.err;
}

}  // namespace
