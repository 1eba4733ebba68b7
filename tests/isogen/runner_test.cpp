// RunISOGen against a fake runner script: the input file, the command line,
// the log reading and every error key.
#include "isogen/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "filehost/project/faults.h"
#include "filehost/project/session.h"
#include "filehost/runtime/files.h"
#include "host/result.h"
#include "isogen/runner_log.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the real runner in most tests. As the tests read it back, it leaves argv.txt in
// ORNTemp with one argument per line, its own path first, so the presence of that file is the sign
// that the runner was started.
const std::string kFakeRunner = PCFGEN_FIXTURES "/isogen/fake_irun.sh";

// A file that cannot be opened reads as an empty string rather than failing the test, so a missing
// file shows up in the comparison that follows. Binary mode keeps CR LF as written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next call reads it. Missing parent directories are not created.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A final line feed adds no empty entry: "a\nb\n" gives two lines. Callers index straight into the
// result, so they rely on the file having that many lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Escapes a value for a quoted TOML string, so that quotes, backslashes and line feeds in a path
// reach the code under test as real characters. For example, a"b becomes a\"b.
std::string TomlText(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    // A raw line feed would end the quoted string and break the project file. The continue keeps
    // it from being appended again below.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// The search goes on behind the inserted text, so a replacement that contains the mark is not
// expanded again. The mark must not be empty, since an empty text is found at every position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& by) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
}

// What the test project says; the defaults give a runner that runs and
// copies canned.log as its log.
struct ProjectOptions {
  std::string runner = kFakeRunner;
  // In seconds, and kept as text because it is inserted into the project file without quoting, so
  // "0.3" works as well as "30".
  std::string timeout = "30";
  // An empty value is written as the TOML word false, which leaves ORNTemp unset; "${project}" is
  // left for the project loader to expand.
  std::string temp = "${project}/tmp";
  std::string exit_code = "0";
  std::string sleep;
  std::string switches;
  // false leaves a variable unset, which is not the same as setting it to "". A test that assigns
  // this field replaces the whole text, so it has to repeat the line for the variable it does not
  // mean to change.
  std::string extra_environment = "WKB_RGT_IN = false\nWKB_RGT_TMP = false";
  std::string record = "off";
};

// The fixture project copied to a fresh directory, filled in and opened.
class RunnerProject {
 public:
  // Fills the marks of the fixture's project.toml and then opens the session. Options must be
  // complete before the object is built; changing them afterwards has no effect on the written
  // file.
  explicit RunnerProject(const ProjectOptions& o = {}) {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for several projects in one program. A directory left behind by an earlier process with the
    // same id is cleared first.
    dir_ = fs::temp_directory_path() /
           ("pcfgen-hF-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "isogen/Proj/Style");
    std::string toml = ReadFile(PCFGEN_FIXTURES "/isogen/project/project.toml");
    ReplaceAll(toml, "@RUNNER@", TomlText(o.runner));
    ReplaceAll(toml, "@TIMEOUT@", o.timeout);
    ReplaceAll(toml, "@TEMP@", o.temp.empty() ? std::string("false") : "\"" + TomlText(o.temp) + "\"");
    ReplaceAll(toml, "@EXIT@", o.exit_code);
    ReplaceAll(toml, "@SLEEP@", o.sleep);
    ReplaceAll(toml, "@SWITCHES@", o.switches);
    ReplaceAll(toml, "@EXTRA@", o.extra_environment);
    ReplaceAll(toml, "@RECORD@", o.record);
    WriteFile(dir_ / "project.toml", toml);
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(dir_.string(), errors);
    // A constructor cannot use the ASSERT macros, which return from the function. Load errors are
    // therefore recorded here, and each test stops itself by asserting IsOpen().
    for (const auto& e : errors) ADD_FAILURE() << e.Render();
  }
  ~RunnerProject() {
    // The session is closed before its directory disappears. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A copy would share the directory, and the first destructor to run would delete it under the
  // other object.
  RunnerProject(const RunnerProject&) = delete;
  RunnerProject& operator=(const RunnerProject&) = delete;

  bool IsOpen() const { return session_ != nullptr; }
  // Needs an open session, so assert IsOpen() first. Faults are set after the project is loaded
  // and so hit the run, not the loading.
  filehost::Faults& Faults() const { return session_->GetFaults(); }
  const fs::path& Dir() const { return dir_; }
  fs::path Temp() const { return dir_ / "tmp"; }
  std::string Style() const { return (dir_ / "isogen/Proj/Style").string(); }
  // Writes the text the fake runner will copy as its log, so it must come before Run(). Without
  // this call the fake runner leaves no log. To play the log of an earlier run, tests write
  // IRun.log in Temp() themselves.
  void SetLog(const std::string& text) const { WriteFile(dir_ / "canned.log", text); }

  // RunISOGen as GenerateIsometrics calls it, with the overrides given.
  HRESULT Run(const std::string& pcf_path = "/inputs/Line-1.pcf", const std::string& runner_override = "",
              const std::string& style_override = "") {
    // A value no run sets, so a test that expects an empty key proves that RunISOGen cleared it
    // and did not merely leave it alone.
    key = "untouched";
    return isogen::RunISOGen("Line-1", ORNUnicodeString(pcf_path), (dir_ / "isogen").string(), "Proj", "Style",
                             ORNUnicodeString(style_override), ORNUnicodeString(runner_override), key, drawings);
  }
  std::vector<std::string> Drawings() const {
    std::vector<std::string> out;
    for (const auto& d : drawings) out.push_back(d.Utf8());
    return out;
  }
  // Built from the pipeline name Run() passes and the style directory, not from the file name in
  // the log.
  std::string DxfPath() const { return Style() + "/Drawings/Line-1.dxf"; }

  ORNUnicodeString key;
  ORNListValORNUnicodeString drawings;

 private:
  fs::path dir_;
  std::unique_ptr<filehost::Session> session_;
};

// --- the input file -------------------------------------------------------

TEST(RunnerInput, NineLinesInOrderWithValuesAsGiven) {
  isogen::RunnerInput input{"/iso root", "Proj", "Final-Basic", "/t/IRun.log", "/t/IRrun.mes"};
  // Only root, project, style, log and message file come from the input; the other four lines are
  // fixed. The space in the root is neither quoted nor escaped.
  EXPECT_EQ(isogen::RunnerInputText(input),
            "RootDirectory=/iso root\n"
            "Project=Proj\n"
            "Style=Final-Basic\n"
            "Tolerance=0\n"
            "IsogenTimeOut=0\n"
            "IsogenMode=FULL\n"
            "ErrlogFile=/t/IRun.log\n"
            "MessageFile=/t/IRrun.mes\n"
            "StatusFile=IRun.sta\n");
}

TEST(RunISOGen, WritesTheInputFileInORNTemp) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("Drawing written Line-1.DXF\n");
  EXPECT_EQ(p.Run(), S_OK);
  const std::string t = p.Temp().string();
  // The log and message files get full paths in ORNTemp, while the status file stays a bare name.
  EXPECT_EQ(ReadFile(p.Temp() / "KELTAIsoInputs.txt"),
            "RootDirectory=" + (p.Dir() / "isogen").string() +
                "\n"
                "Project=Proj\n"
                "Style=Style\n"
                "Tolerance=0\n"
                "IsogenTimeOut=0\n"
                "IsogenMode=FULL\n"
                "ErrlogFile=" +
                t + "/IRun.log\nMessageFile=" + t + "/IRrun.mes\nStatusFile=IRun.sta\n");
}

// --- the log --------------------------------------------------------------

TEST(RunnerLog, DrawingLinesByCase) {
  // The x's fill bytes 0 to 4997, so ".D" lands in bytes 4998 and 4999 and "XF" in the next block.
  // A scan that looks at each block alone would miss the match.
  const std::string long_tail = std::string(4998, 'x') + ".DXF";  // split by a 5000-byte read
  // The matches stand at offsets 0, 104 and 6108. The first does not count because it opens the
  // line, and the other two together still give a single entry.
  const std::string two_far = ".DXF" + std::string(100, 'x') + ".DXF" + std::string(6000, 'y') + ".DXF\n";
  struct Case {
    const char* name;
    std::string log;
    bool dwg;
    std::vector<std::string> expected;
  } cases[] = {
      {"two DXF lines give the path twice", "a.DXF\nb.DXF written\n", false, {"D/L.dxf", "D/L.dxf"}},
      {"DXF at the first character does not count", ".DXF file\n", false, {}},
      {"blank line", "   \n\t\n", false, {}},
      {"DWG without the switch", "x.DWG\n", false, {}},
      {"DWG with the switch: the line as written", "/d/A.DWG\n/d/B.DXF\n", true, {"/d/A.DWG", "/d/B.DXF"}},
      {"CR LF log with the switch", "/d/A.DWG\r\n", true, {"/d/A.DWG"}},
      {"last line without line feed", "z.DXF", false, {"D/L.dxf"}},
      {"lower case does not count", "z.dxf\n", false, {}},
      {"long line read whole", long_tail + "\n", false, {"D/L.dxf"}},
      {"long line with several matches counts once", two_far, false, {"D/L.dxf"}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.log);
    ORNListValORNUnicodeString list;
    // The first option is the path added for a DXF line; the second switches on DWG lines, which
    // are added as the log has them. The returned number must agree with the entries added, which
    // is checked below.
    const int n = isogen::ScanRunnerLog(in, {ORNUnicodeString("D/L.dxf"), c.dwg}, list);
    std::vector<std::string> got;
    for (const auto& d : list) got.push_back(d.Utf8());
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.name;
  }
}

TEST(RunISOGen, DrawingLinesGiveTheStyleDrawingsPath) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  // The second line names Line-1A.DXF, yet the expected list repeats the path of Line-1: a log
  // line counts a drawing but does not name the file.
  p.SetLog("ISOGEN run\nDrawing 1: Line-1.DXF\nDrawing 2: Line-1A.DXF\nend\n");
  EXPECT_EQ(p.Run(), S_OK);
  EXPECT_EQ(p.key.Utf8(), "");
  EXPECT_EQ(p.Drawings(), (std::vector<std::string>{p.DxfPath(), p.DxfPath()}));
}

TEST(RunISOGen, StyleOverrideNamesTheDrawingsDirectory) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("Drawing 1: Line-1.DXF\n");
  // The override takes the place of the directory made up of root, project and style; "/Drawings/"
  // and the pipeline's file name are still added to it.
  EXPECT_EQ(p.Run("/inputs/Line-1.pcf", "", "/other/style"), S_OK);
  EXPECT_EQ(p.Drawings(), std::vector<std::string>{"/other/style/Drawings/Line-1.dxf"});
}

TEST(RunISOGen, DwgSwitchReturnsTheLogLines) {
  ProjectOptions o;
  o.switches = "LA_3DF_ISOGENimportDWG = true";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("/iso/Drawings/Line-1.DWG\n");
  EXPECT_EQ(p.Run(), S_OK);
  EXPECT_EQ(p.Drawings(), std::vector<std::string>{"/iso/Drawings/Line-1.DWG"});
}

TEST(RunISOGen, LongLogLineIsReadWhole) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  // The second line is longer than a read block too but holds no match, so the result stays at one
  // drawing.
  p.SetLog(std::string(4998, 'x') + ".DXF\n" + std::string(7000, 'y') + "\n");
  EXPECT_EQ(p.Run(), S_OK);
  EXPECT_EQ(p.Drawings(), std::vector<std::string>{p.DxfPath()});
}

// A runner that reports failure made no drawings of this run, even when its
// log names one; the code is in the message.
TEST(RunISOGen, RunnerEndingWithAnErrorIsAFailedRun) {
  ProjectOptions o;
  o.exit_code = "3";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("Drawing 1: Line-1.DXF\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Run(), E_FAIL);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ended with exit code 3"), std::string::npos) << err;
  EXPECT_EQ(p.key.Utf8(), "ISOGENRunnerFailed");
  EXPECT_TRUE(p.Drawings().empty());
}

TEST(RunISOGen, MissingLogIsError1006) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStdout();
  EXPECT_EQ(p.Run(), E_FAIL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error in reading file \n");
  EXPECT_EQ(p.key.Utf8(), "DxfExistenceERR_1006");
  EXPECT_TRUE(p.Drawings().empty());
}

// The runner step's own line names no file; the next one says which.
TEST(RunISOGen, AMissingLogIsNamed) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Run(), E_FAIL);
  // Compares the whole captured text, so one more line on stderr fails the test as well.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "pcfgen: the runner log " + (p.Temp() / "IRun.log").string() +
                " cannot be read (the runner ended without writing it?)\n");
}

// A log without end (a link to /dev/zero) is not read until memory runs out:
// past what a log can hold it counts as unreadable, and says which file.
TEST(RunISOGen, ALogWithoutEndIsNotRead) {
  const fs::path runner = fs::temp_directory_path() / ("pcfgen-endless-log-" + std::to_string(::getpid()) + ".sh");
  // The script strips "/run=" from its first argument to get the input file, takes the path behind
  // "ErrlogFile=" from it and links that path to /dev/zero. The device gives zero bytes without a
  // line feed and reports no useful length, so neither a line end nor a size check up front would
  // stop the reading.
  WriteFile(runner, "#!/bin/sh\ninput=${1#/run=}\nln -s /dev/zero \"$(sed -n 's/^ErrlogFile=//p' \"$input\")\"\n");
  // WriteFile creates a plain file. Without the execute permission the runner could not start, and
  // the test would see a different error key.
  fs::permissions(runner, fs::perms::owner_all);
  ProjectOptions o;
  o.runner = runner.string();
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Run(), E_FAIL);
  (void)testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("pcfgen: the runner log " + (p.Temp() / "IRun.log").string() + " is larger than 64 MB; it is "
                     "not read\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(p.key.Utf8(), "DxfExistenceERR_1006");
  // The script lies outside the project directory, so the destructor of RunnerProject does not
  // remove it.
  fs::remove(runner);
}

// The input file, the earlier log and the runner's log all go through the
// host file services, so the host's faults reach each of them.
TEST(RunISOGen, FileFaultsOfTheHostReachEveryFileOfTheRun) {
  // The cases follow the order of a run: open and write the input file, remove the earlier log,
  // start the runner, then open and read its log. The first three must stop before the start. No
  // earlier log exists in the removal case, so a failing removal counts even then. A log that
  // opens but cannot be read yields no drawing lines and so gets 1007, not 1006.
  const struct Case {
    const char* what;
    std::function<void(filehost::Faults&)> fault;
    HRESULT result;
    const char* key;
    bool runner_started;
  } cases[] = {
      {"the input file does not open", [](filehost::Faults& f) { f.FailFileOpen("KELTAIsoInputs"); },
       ORN_E_CANNOT_OPEN_FILE, "", false},
      {"the input file is not written", [](filehost::Faults& f) { f.FailOperation("ORNFWrite"); },
       ORN_E_CANNOT_OPEN_FILE, "", false},
      {"the earlier log is not removed", [](filehost::Faults& f) { f.FailOperation("ORNFRemove"); }, E_FAIL,
       "DxfExistenceERR_1006", false},
      {"the log does not open", [](filehost::Faults& f) { f.FailFileOpen("IRun.log"); }, E_FAIL,
       "DxfExistenceERR_1006", true},
      {"the log is not read", [](filehost::Faults& f) { f.FailOperation("ORNFRead"); }, E_FAIL,
       "DxfExistenceERR_1007", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each case, because a fault stays with the session it was set on.
    RunnerProject p;
    ASSERT_TRUE(p.IsOpen());
    p.SetLog("Drawing 1: Line-1.DXF\n");
    c.fault(p.Faults());
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.Run(), c.result);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.key.Utf8(), c.key);
    EXPECT_TRUE(p.Drawings().empty());
    EXPECT_EQ(fs::exists(p.Temp() / "argv.txt"), c.runner_started);
    // Each failing path has to close what it opened; a handle left open would show here.
    EXPECT_EQ(filehost::OpenFileCount(), 0u);
  }
}

TEST(RunISOGen, LogWithoutDrawingLinesIsError1007) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  // The log is readable, which separates this key from 1006. Its one ".DXF" opens the line and
  // therefore does not count.
  p.SetLog("ISOGEN run\n.DXF at the start\nnothing drawn\n");
  EXPECT_EQ(p.Run(), E_FAIL);
  EXPECT_EQ(p.key.Utf8(), "DxfExistenceERR_1007");
  EXPECT_TRUE(p.Drawings().empty());
}

TEST(RunISOGen, RegressionVariableTurnsNoDrawingIntoSFalse) {
  ProjectOptions o;
  o.extra_environment = "WKB_RGT_IN = \"1\"\nWKB_RGT_TMP = false";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("nothing drawn\n");
  EXPECT_EQ(p.Run(), S_FALSE);
  EXPECT_EQ(p.key.Utf8(), "");
}

// WKB_RGT_IN has three states when the log names no drawing. Unset and set to "" both fail with
// 1007, while "1" gives S_FALSE with an empty key. The empty value still differs from unset in
// another way: it keeps the log of an earlier run.
TEST(RunISOGen, EmptyRegressionVariableStillNeedsADrawing) {
  ProjectOptions o;
  o.extra_environment = "WKB_RGT_IN = \"\"\nWKB_RGT_TMP = false";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("nothing drawn\n");
  EXPECT_EQ(p.Run(), E_FAIL);
  EXPECT_EQ(p.key.Utf8(), "DxfExistenceERR_1007");
}

TEST(RunISOGen, RunnerThatCannotStartIsNoLicense) {
  ProjectOptions o;
  o.runner = "/nonexistent/I-Run";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Run(), E_FAIL);
  // The message has to name the path that was tried, since the key does not tell which runner was
  // meant.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/I-Run"), std::string::npos);
  EXPECT_EQ(p.key.Utf8(), "NoISOGenLicense");
  // The input file is written before the start.
  EXPECT_TRUE(fs::exists(p.Temp() / "KELTAIsoInputs.txt"));
}

// With the variable set, a failed start is no longer an error by itself and the log already in
// ORNTemp decides: without a drawing line the result is S_FALSE, with one it is S_OK and the path.
// The inner block closes the first project before the second is opened.
TEST(RunISOGen, RegressionVariableReadsAnEarlierLogWhenTheRunnerCannotStart) {
  ProjectOptions o;
  o.runner = "/nonexistent/I-Run";
  o.extra_environment = "WKB_RGT_IN = \"1\"\nWKB_RGT_TMP = false";
  {
    RunnerProject p(o);
    ASSERT_TRUE(p.IsOpen());
    WriteFile(p.Temp() / "IRun.log", "no drawing here\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.Run(), S_FALSE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.key.Utf8(), "");
  }
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  WriteFile(p.Temp() / "IRun.log", "old run: Line-1.DXF\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Run(), S_OK);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(p.Drawings(), std::vector<std::string>{p.DxfPath()});
}

TEST(RunISOGen, RunnerOutlivingTheTimeoutHasItsOwnKey) {
  ProjectOptions o;
  // The runner would sleep a hundred times longer than it is allowed to, so it cannot finish in
  // time even on a slow machine.
  o.timeout = "0.3";
  o.sleep = "30";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Run(), E_FAIL);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("did not end within 0.3 seconds"), std::string::npos);
  EXPECT_EQ(p.key.Utf8(), "ISOGENTimeout");
  EXPECT_TRUE(p.Drawings().empty());
}

// --- a log left by an earlier run -------------------------------------------

// A runner that writes no log (crashed, killed, or wrote elsewhere) must not
// have the log of an earlier run taken for its own.
TEST(RunISOGen, LogOfAnEarlierRunIsNeverTakenForThisRun) {
  struct Case {
    const char* name;
    std::string runner, exit_code, expected_key;
  } cases[] = {
      {"runner ends without a log", kFakeRunner, "0", "DxfExistenceERR_1006"},
      {"runner crashes", kFakeRunner, "139", "ISOGENRunnerFailed"},
      {"runner cannot start", "/nonexistent/I-Run", "0", "NoISOGenLicense"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectOptions o;
    o.runner = c.runner;
    o.exit_code = c.exit_code;
    RunnerProject p(o);
    ASSERT_TRUE(p.IsOpen());
    WriteFile(p.Temp() / "IRun.log", "old run: Line-1.DXF\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.Run(), E_FAIL);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.key.Utf8(), c.expected_key);
    EXPECT_TRUE(p.Drawings().empty());
    // The old log is gone even when the runner could not start, so its removal has to come before
    // the start.
    EXPECT_FALSE(fs::exists(p.Temp() / "IRun.log"));
  }
}

// Being set is enough here, even to an empty value: the earlier log is not removed. The runner
// does start but has no canned log to copy, so the drawing can only come from the recorded file.
TEST(RunISOGen, RegressionVariableKeepsTheEarlierLogForARunnerThatWritesNone) {
  ProjectOptions o;
  o.extra_environment = "WKB_RGT_IN = \"\"\nWKB_RGT_TMP = false";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  WriteFile(p.Temp() / "IRun.log", "recorded run: Line-1.DXF\n");
  EXPECT_EQ(p.Run(), S_OK);
  EXPECT_EQ(p.Drawings(), std::vector<std::string>{p.DxfPath()});
}

// Bad input: something in the log's place that cannot be removed is refused
// before the runner starts, rather than read as this run's log.
TEST(RunISOGen, LogThatCannotBeRemovedIsRefusedBeforeTheRunnerStarts) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  // A directory with something in it cannot be removed as a single file can, and the entry's name
  // would look like a drawing if it were ever taken for log text.
  fs::create_directories(p.Temp() / "IRun.log" / "Line-1.DXF");
  p.SetLog("Drawing 1: Line-1.DXF\n");
  EXPECT_EQ(p.Run(), E_FAIL);
  EXPECT_EQ(p.key.Utf8(), "DxfExistenceERR_1006");
  EXPECT_TRUE(p.Drawings().empty());
  EXPECT_FALSE(fs::exists(p.Temp() / "argv.txt"));
}

TEST(RunISOGen, NoRunnerPathIsNoIRUNExe) {
  ProjectOptions o;
  o.runner = "";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.Run(), E_FAIL);
  EXPECT_EQ(p.key.Utf8(), "NoIRUNExe");
  // The missing runner is noticed after the input file is written, so the file is there although
  // nothing ran.
  EXPECT_TRUE(fs::exists(p.Temp() / "KELTAIsoInputs.txt"));
}

TEST(RunISOGen, RunnerOverrideIsUsed) {
  ProjectOptions o;
  // The configured runner cannot start, so S_OK is reached only if the override is used in its
  // place.
  o.runner = "/nonexistent/I-Run";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  p.SetLog("Line-1.DXF\n");
  EXPECT_EQ(p.Run("/inputs/Line-1.pcf", kFakeRunner), S_OK);
}

// --- a runner named without a directory ------------------------------------

// Beside the test program the build links the fake runner under this name, as
// an installation puts sketchrun beside pcfgen.
constexpr const char* kBesideRunner = "pcfgen-fake-irun";

// The Linux link to the running executable, which depends neither on the current directory nor on
// how the program was called.
fs::path ProgramDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST(RunISOGen, BareRunnerNameIsFoundBesideTheProgramThenOnPath) {
  struct Case {
    const char* name;
    const char* runner;
    bool on_path;  // a copy of the fake runner under `runner` in a PATH directory
    std::string expected_dir;
  } cases[] = {
      {"beside the program", kBesideRunner, false, ProgramDirectory().string()},
      {"beside the program wins over PATH", kBesideRunner, true, ProgramDirectory().string()},
      {"on PATH", "pcfgen-path-irun", true, "${path_dir}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectOptions o;
    o.runner = c.runner;
    // PATH is set through the project's environment, with the project's own bin directory first.
    // The system directories stay in so that the script still finds its tools.
    o.extra_environment = "WKB_RGT_IN = false\nWKB_RGT_TMP = false\nPATH = \"${project}/bin:/usr/bin:/bin\"";
    RunnerProject p(o);
    ASSERT_TRUE(p.IsOpen());
    if (c.on_path) {
      fs::create_directories(p.Dir() / "bin");
      fs::copy_file(kFakeRunner, p.Dir() / "bin" / c.runner);
    }
    p.SetLog("Line-1.DXF\n");
    EXPECT_EQ(p.Run(), S_OK);
    // The project directory is not known until p exists, so the table holds a mark that is
    // replaced here.
    const std::string dir = c.expected_dir == "${path_dir}" ? (p.Dir() / "bin").string() : c.expected_dir;
    EXPECT_EQ(Lines(ReadFile(p.Temp() / "argv.txt"))[0], dir + "/" + c.runner);
  }
}

// Bad input: a bare name found nowhere is not run from the current directory.
TEST(RunISOGen, BareRunnerNameFoundNowhereIsNoLicense) {
  ProjectOptions o;
  o.runner = "pcfgen-no-such-runner";
  // The leading colon is an empty PATH entry, which by convention means the current directory. The
  // test then moves into a directory that does hold a runner of that name, so it would be found if
  // the entry were followed.
  o.extra_environment = "WKB_RGT_IN = false\nWKB_RGT_TMP = false\nPATH = \":/usr/bin:/bin\"";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  const fs::path here = fs::current_path();
  fs::current_path(p.Dir());
  fs::copy_file(kFakeRunner, p.Dir() / "pcfgen-no-such-runner");
  testing::internal::CaptureStderr();
  const HRESULT hr = p.Run();
  const std::string err = testing::internal::GetCapturedStderr();
  // The current directory belongs to the whole process. It is put back before the checks and
  // before p removes the directory the process stands in.
  fs::current_path(here);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(p.key.Utf8(), "NoISOGenLicense");
  EXPECT_NE(err.find("pcfgen-no-such-runner: not found in " + ProgramDirectory().string() + " nor on PATH"),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(p.Temp() / "argv.txt"));
}

// Paths reach the runner as they are: no quotes added, nothing re-read by a shell.
TEST(RunISOGen, ArgumentsArriveUnchanged) {
  const std::string odd = "dir with 'single' \"double\"; rm -rf x $(echo y) `z`";
  ProjectOptions o;
  // "${project}" is expanded by the loader while "$(echo y)" must come through as plain text.
  o.temp = "${project}/" + odd;
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  const fs::path temp = p.Dir() / odd;
  fs::create_directories(temp);
  const fs::path runner_dir = p.Dir() / ("runner " + odd);
  fs::create_directories(runner_dir);
  const fs::path runner = runner_dir / "I Run;.sh";
  fs::copy_file(kFakeRunner, runner);
  p.SetLog("Line-1.DXF\n");
  const std::string pcf = "/inputs/" + odd + "/Line 1.pcf";

  EXPECT_EQ(p.Run(pcf, runner.string()), S_OK);
  // One argument per line: the runner, the input file behind "/run=" and the PCF path. This works
  // because the odd name has no line break of its own.
  EXPECT_EQ(Lines(ReadFile(temp / "argv.txt")),
            (std::vector<std::string>{runner.string(), "/run=" + (temp / "KELTAIsoInputs.txt").string(), pcf}));
  EXPECT_EQ(Lines(ReadFile(temp / "KELTAIsoInputs.txt"))[6], "ErrlogFile=" + (temp / "IRun.log").string());
}

TEST(RunISOGen, EmptyInputIsInvalidAndWritesNothing) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  const ORNUnicodeString full[5] = {"Line-1", "/inputs/Line-1.pcf", "/iso", "Proj", "Style"};
  for (int empty = 0; empty < 5; ++empty) {
    // A fresh copy in each pass leaves exactly one of the five values empty. The two overrides
    // passed below are empty as well, which is allowed.
    ORNUnicodeString a[5] = {full[0], full[1], full[2], full[3], full[4]};
    a[empty] = ORNUnicodeString();
    // A key and drawings of an earlier step are not left to look like this run's.
    ORNUnicodeString key("SuccessMessage");
    ORNListValORNUnicodeString drawings;
    drawings.Append("/earlier.dxf");
    EXPECT_EQ(isogen::RunISOGen(a[0], a[1], a[2], a[3], a[4], "", "", key, drawings), E_INVALIDARG) << empty;
    EXPECT_EQ(key.Utf8(), "") << empty;
    EXPECT_EQ(drawings.Size(), 0) << empty;
  }
  EXPECT_FALSE(fs::exists(p.Temp() / "KELTAIsoInputs.txt"));
  EXPECT_FALSE(fs::exists(p.Temp() / "argv.txt"));
}

// A line break would add a key line of its own to the input file.
TEST(RunISOGen, LineBreakInAValueIsRejectedBeforeAnything) {
  RunnerProject p;
  ASSERT_TRUE(p.IsOpen());
  const ORNUnicodeString full[3] = {"/iso", "Proj", "Style"};
  for (int bad = 0; bad < 3; ++bad) {
    // With the first breaker a style would be written as "Style=Style" followed by
    // "IsogenMode=FAST", a second mode line ahead of the fixed one. A lone carriage return is
    // refused too.
    for (const char* breaker : {"\nIsogenMode=FAST", "\rX=1"}) {
      ORNUnicodeString a[3] = {full[0], full[1], full[2]};
      a[bad] = ORNUnicodeString(a[bad].Utf8() + breaker);
      ORNUnicodeString key("SuccessMessage");
      ORNListValORNUnicodeString drawings;
      EXPECT_EQ(isogen::RunISOGen("Line-1", "/inputs/Line-1.pcf", a[0], a[1], a[2], "", "", key, drawings),
                E_INVALIDARG)
          << bad;
      EXPECT_EQ(key.Utf8(), "") << bad;
    }
  }
  EXPECT_FALSE(fs::exists(p.Temp() / "KELTAIsoInputs.txt"));
  EXPECT_FALSE(fs::exists(p.Temp() / "argv.txt"));
}

TEST(RunISOGen, LineBreakInORNTempIsRejected) {
  ProjectOptions o;
  // TomlText escapes the line feed, so the project file loads and the real line break arrives in
  // ORNTemp. From there it would get into the log and message file lines of the input file.
  o.temp = "${project}/tmp\nStyle=Evil";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.Run(), E_INVALIDARG);
  EXPECT_FALSE(fs::exists(p.Temp() / "argv.txt"));
}

TEST(RunISOGen, ORNTempMissingOrUnusable) {
  {
    ProjectOptions o;
    o.temp = "";  // unset for the module
    RunnerProject p(o);
    ASSERT_TRUE(p.IsOpen());
    EXPECT_EQ(p.Run(), ORN_E_CANNOT_OPEN_FILE);
    EXPECT_EQ(p.key.Utf8(), "");
  }
  ProjectOptions o;
  // A directory that does not exist gives the same result as an unset variable, with an empty key.
  o.temp = "${project}/no such dir";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.Run(), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(p.key.Utf8(), "");
  EXPECT_TRUE(p.Drawings().empty());
}

TEST(RunISOGen, RecordedSessionFindsTheRegressionRunner) {
  ProjectOptions o;
  o.runner = "/nonexistent/I-Run";
  o.switches = "LA_PCF_RGTPathSettings = true";
  o.record = "replay";
  o.extra_environment = "WKB_RGT_IN = false\nWKB_RGT_TMP = \"${project}/rgt\"";
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  fs::create_directories(p.Dir() / "rgt/Alias");
  // Put in place after the session is opened, so the runner is looked up during the run. The
  // configured path does not exist, and the first line of argv.txt proves that the one under
  // WKB_RGT_TMP was started.
  fs::copy_file(kFakeRunner, p.Dir() / "rgt/Alias/I-Run.exe");
  p.SetLog("Line-1.DXF\n");
  EXPECT_EQ(p.Run(), S_OK);
  EXPECT_EQ(Lines(ReadFile(p.Temp() / "argv.txt"))[0], (p.Dir() / "rgt/Alias/I-Run.exe").string());
}

}  // namespace

namespace {

// The whole road with the runner we ship: PCF in, DXF out, found through the log.
TEST(RunISOGen, SketchrunProducesTheDrawingRunISOGenFinds) {
  ProjectOptions o;
  o.runner = PCFGEN_SKETCHRUN;
  RunnerProject p(o);
  ASSERT_TRUE(p.IsOpen());
  // The fake runner gets by with a PCF path that does not exist, but this one needs a real file.
  // Its name matches the pipeline name Run() passes, which is the name the expected drawing path
  // is built from.
  const fs::path pcf = p.Dir() / "Line-1.pcf";
  fs::copy_file(PCFGEN_FIXTURES "/sketchrun/line.pcf", pcf);
  testing::internal::CaptureStdout();
  EXPECT_EQ(p.Run(pcf.string()), S_OK);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(p.Drawings(), std::vector<std::string>{p.DxfPath()});
  // RunISOGen derives the path rather than reading it from the log, so this confirms that the
  // runner really wrote its drawing there.
  EXPECT_TRUE(fs::exists(p.DxfPath()));
}

}  // namespace
