// Runtime services of the file-backed host: switches, settings, environment,
// record mode, processes, time, 8-bit texts, paths, preference and user.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "filehost/project/session.h"
#include "host/runtime.h"
#include "temp_project.h"

namespace {

using testing_support::TempProject;

// Binary mode keeps the bytes as stored, which the NUL-separated argument dump and the exact
// comparison of project.toml both need. A file that cannot be opened gives an empty text and no
// error, so a missing file shows up as differing content in the caller's comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- switches ---------------------------------------------------------------

TEST(Switches, AreReadUnderTheOneDomainOnly) {
  TempProject p("[switches]\nLA_3DF_PCFGeneration = true\nLA_3DF_PCFBL = false\n");
  ASSERT_TRUE(p.IsOpen());
  // The same switch is asked for under two domains: it is true in the project, yet the second
  // domain gets false, so the domain is part of the question and not just a label.
  EXPECT_TRUE(ORNEscVariablesManager::IsActive(ORN_SWITCH_DOMAIN, orn::sw::kPCFGeneration));
  EXPECT_FALSE(ORNEscVariablesManager::IsActive("OtherDomain", orn::sw::kPCFGeneration));
  EXPECT_FALSE(ORNEscVariablesManager::IsActive(ORN_SWITCH_DOMAIN, orn::sw::kPCFBL));
  EXPECT_FALSE(ORNEscVariablesManager::IsActive(ORN_SWITCH_DOMAIN, orn::sw::kBoltSpec));  // not listed

  struct Case {
    const char* name;
    bool on;
  } cases[] = {{orn::sw::kPCFGeneration, true}, {orn::sw::kPCFBL, false}, {orn::sw::kBoltSpec, false}};
  for (const auto& c : cases) {
    // Starting from the opposite of the expected value proves that the call writes its out-value.
    // For the unlisted switch, on goes in as true and must come back false with S_OK: with a
    // project open, an unknown name counts as off and is no error.
    bool on = !c.on;
    EXPECT_EQ(ORNEnsTechVariable::GetVariableStatus(c.name, on), S_OK) << c.name;
    EXPECT_EQ(on, c.on) << c.name;
  }
}

TEST(Switches, StatusReadCanBeMadeToFail) {
  TempProject p("[switches]\nLA_3DF_PCFGeneration = true\n");
  ASSERT_TRUE(p.IsOpen());
  // The second argument is the number of calls that still succeed before the failure. With 1, the
  // first status read returns S_OK and the next one E_FAIL; without the argument, as in later
  // tests, the very next call fails.
  p.Session().GetFaults().FailOperation("ORNEnsTechVariable::GetVariableStatus", 1);
  bool on = false;
  EXPECT_EQ(ORNEnsTechVariable::GetVariableStatus(orn::sw::kPCFGeneration, on), S_OK);
  EXPECT_TRUE(on);
  on = false;
  EXPECT_EQ(ORNEnsTechVariable::GetVariableStatus(orn::sw::kPCFGeneration, on), E_FAIL);
  EXPECT_FALSE(on);  // out-values only on success
}

TEST(Switches, WithoutAProjectNothingIsOn) {
  // Guards the precondition: a project left open by an earlier test would answer the calls below
  // and make their results meaningless.
  ASSERT_EQ(filehost::Session::Current(), nullptr);
  EXPECT_FALSE(ORNEscVariablesManager::IsActive(ORN_SWITCH_DOMAIN, orn::sw::kPCFGeneration));
  bool on = true;
  // S_FALSE instead of S_OK tells a caller that no project answered. Unlike the injected E_FAIL
  // above, this result does write the out-value, taking on from true to false.
  EXPECT_EQ(ORNEnsTechVariable::GetVariableStatus(orn::sw::kPCFGeneration, on), S_FALSE);
  EXPECT_FALSE(on);
  EXPECT_EQ(ORNEscVariablesManager::GetRecordRGTVersion("ISOImportDftStandard", 1), 0);
}

TEST(Switches, RecordedVersionsCompareWithTheAskedVersion) {
  TempProject p("[host.record_versions]\nISOImportDftStandard = 2\n");
  ASSERT_TRUE(p.IsOpen());
  // The recorded version is 2, so asking for 1 or 2 gives a nonzero answer and asking for 3 gives
  // 0: the recorded version must be at least the one asked for. A name that is not recorded
  // answers 0 as well.
  EXPECT_NE(ORNEscVariablesManager::GetRecordRGTVersion("ISOImportDftStandard", 1), 0);
  EXPECT_NE(ORNEscVariablesManager::GetRecordRGTVersion("ISOImportDftStandard", 2), 0);
  EXPECT_EQ(ORNEscVariablesManager::GetRecordRGTVersion("ISOImportDftStandard", 3), 0);
  EXPECT_EQ(ORNEscVariablesManager::GetRecordRGTVersion("Other", 1), 0);
}

// --- ISOGEN settings ---------------------------------------------------------

TEST(ISOGenSettings, SettersChangeTheSessionNotTheFile) {
  // Kept in a variable because the end of the test compares the file on disk with this very text,
  // byte for byte.
  const std::string toml = "[isogen]\nroot = \"/iso\"\nproject = \"/iso/P\"\nstyle = \"/iso/P/S\"\n"
                           "error_log = \"/iso/log.txt\"\nrunner = \"/bin/irun\"\n";
  TempProject p(toml);
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenRootPath().Utf8(), "/iso");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenProjectPath().Utf8(), "/iso/P");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenStylePath().Utf8(), "/iso/P/S");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenErrorPath().Utf8(), "/iso/log.txt");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenIRUNPath().Utf8(), "/bin/irun");

  EXPECT_EQ(ORNL3dISOGenSettingData::SetISOGenRootPath("/other"), S_OK);
  EXPECT_EQ(ORNL3dISOGenSettingData::SetISOGenProjectPath("/other/P"), S_OK);
  EXPECT_EQ(ORNL3dISOGenSettingData::SetISOGenStylePath("/other/P/S"), S_OK);
  EXPECT_EQ(ORNL3dISOGenSettingData::SetISOGenErrorPath("/other/log.txt"), S_OK);
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenRootPath().Utf8(), "/other");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenProjectPath().Utf8(), "/other/P");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenStylePath().Utf8(), "/other/P/S");
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenErrorPath().Utf8(), "/other/log.txt");
  // All four setters have succeeded by now and the getters show the new values, so an unchanged
  // file proves that the changes live in the session alone.
  EXPECT_EQ(ReadFile(p.Dir() + "/project.toml"), toml);

  // A setter that fails must leave the old value in place: the root stays "/other", the value from
  // the last successful call, and neither becomes "/third" nor falls back to the "/iso" of the
  // file.
  p.Session().GetFaults().FailOperation("ORNL3dISOGenSettingData::SetISOGenRootPath");
  EXPECT_EQ(ORNL3dISOGenSettingData::SetISOGenRootPath("/third"), E_FAIL);
  EXPECT_EQ(ORNL3dISOGenSettingData::GetISOGenRootPath().Utf8(), "/other");
}

// With no session to hold a value, a getter can only answer with an empty text, while a setter
// reports E_FAIL so that a lost change does not pass unnoticed.
TEST(ISOGenSettings, WithoutAProjectGettersAreEmptyAndSettersFail) {
  ASSERT_EQ(filehost::Session::Current(), nullptr);
  EXPECT_TRUE(ORNL3dISOGenSettingData::GetISOGenRootPath().IsEmpty());
  EXPECT_TRUE(ORNL3dISOGenSettingData::GetISOGenIRUNPath().IsEmpty());
  EXPECT_EQ(ORNL3dISOGenSettingData::SetISOGenStylePath("/x"), E_FAIL);
}

TEST(ISOGenSettings, StripDirectoryPathGivesTheLastElementFirst) {
  // A trailing slash is dropped before splitting, so "/iso/Project/" and "/iso/Project" give the
  // same pair. A name directly under the root keeps "/" as its directory, whereas a bare name has
  // an empty one; the two must stay distinct, or an absolute path would turn into a relative one
  // when joined again.
  struct Case {
    const char* path;
    const char* name;
    const char* directory;
  } cases[] = {
      {"/iso/Project", "Project", "/iso"}, {"/iso/Project/", "Project", "/iso"}, {"Project", "Project", ""},
      {"/Project", "Project", "/"},        {"", "", ""},                         {"a/b/c.txt", "c.txt", "a/b"},
  };
  for (const auto& c : cases) {
    // The stale texts show that both outputs are overwritten even when the expected result is
    // empty, as it is for the empty path.
    ORNUnicodeString name = "stale", directory = "stale";
    EXPECT_EQ(ORNL3dSettingServices::GetStripDirectoryPath(c.path, name, directory), S_OK) << c.path;
    EXPECT_EQ(name.Utf8(), c.name) << c.path;
    EXPECT_EQ(directory.Utf8(), c.directory) << c.path;
  }
}

// --- environment and record mode ---------------------------------------------

TEST(Environment, ProjectOverridesComeFirst) {
  ::setenv("PCFGEN_HB_FROM_PROCESS", "process", 1);
  ::setenv("PCFGEN_HB_HIDDEN", "process", 1);
  ::setenv("PCFGEN_HB_OVERRIDDEN", "process", 1);
  {
    // An unquoted false hides a variable that the process has set, which an empty text could not
    // express. ${project} stands for the project's folder, so PCFGEN_HB_HERE becomes that folder
    // followed by "/tmp".
    TempProject p("[environment]\nPCFGEN_HB_OVERRIDDEN = \"project\"\nPCFGEN_HB_HIDDEN = false\n"
                  "PCFGEN_HB_HERE = \"${project}/tmp\"\n");
    ASSERT_TRUE(p.IsOpen());
    EXPECT_STREQ(ORNGetEnv("PCFGEN_HB_OVERRIDDEN"), "project");
    EXPECT_STREQ(ORNGetEnv("PCFGEN_HB_FROM_PROCESS"), "process");
    EXPECT_EQ(ORNGetEnv("PCFGEN_HB_HIDDEN"), nullptr);
    EXPECT_EQ(ORNGetEnv("PCFGEN_HB_NEVER_SET"), nullptr);
    // The expected folder is normalized because the expanded value is: a doubled slash or a "."
    // element in the temporary folder's path would otherwise make two spellings of one folder
    // compare as different.
    EXPECT_EQ(std::string(ORNGetEnv("PCFGEN_HB_HERE")),
              std::filesystem::path(p.Dir()).lexically_normal().string() + "/tmp");
    // The injected failure wins over the project's own value, and a caller sees it as a variable
    // that is not set.
    p.Session().GetFaults().FailOperation("ORNGetEnv");
    EXPECT_EQ(ORNGetEnv("PCFGEN_HB_OVERRIDDEN"), nullptr);
  }
  // The block has closed the project, so its override is gone and the value of the process shows
  // again. This check must come before the variables are unset below, which in turn keeps them
  // from reaching later tests.
  EXPECT_STREQ(ORNGetEnv("PCFGEN_HB_OVERRIDDEN"), "process");
  EXPECT_EQ(ORNGetEnv(nullptr), nullptr);
  ::unsetenv("PCFGEN_HB_FROM_PROCESS");
  ::unsetenv("PCFGEN_HB_HIDDEN");
  ::unsetenv("PCFGEN_HB_OVERRIDDEN");
}

TEST(RecordMode, RecorderExistsOnlyWhileCapturingOrReplaying) {
  EXPECT_EQ(ORNRecord::GetMain(), nullptr);
  {
    TempProject p("");
    ASSERT_TRUE(p.IsOpen());
    // An open project without a record mode has no recorder either, so callers must test the
    // pointer for null even while a project is open.
    EXPECT_EQ(ORNRecord::GetMain(), nullptr);
  }
  struct Case {
    const char* mode;
    bool capture, replay;
  } cases[] = {{"capture", true, false}, {"replay", false, true}};
  for (const auto& c : cases) {
    // The project is opened anew for each mode, since the mode is part of its settings. The two
    // flags exclude one another: capture gives true and false, replay gives false and true.
    TempProject p(std::string("[host]\nrecord_mode = \"") + c.mode + "\"\n");
    ASSERT_TRUE(p.IsOpen());
    ORNRecord* r = ORNRecord::GetMain();
    ASSERT_NE(r, nullptr) << c.mode;
    EXPECT_EQ(r->IsCapture(), c.capture) << c.mode;
    EXPECT_EQ(r->IsReplay(), c.replay) << c.mode;
  }
}

// --- processes ---------------------------------------------------------------

class StartProcess : public testing::Test {
 protected:
  // Cuts the dump at its NUL bytes. Each argument is ended, not merely separated, by a NUL, so an
  // empty argument survives as an empty part: the bytes a, NUL, NUL give "a" and "". Bytes after
  // the last NUL are dropped, so a dump cut short shows up as a missing part.
  std::vector<std::string> DumpedArguments() const {
    const std::string content = ReadFile(out_);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
      if (content[i] == '\0') {
        parts.push_back(content.substr(start, i - start));
        start = i + 1;
      }
    }
    return parts;
  }
  // Several tests of this fixture never create the file. Removing a file that does not exist
  // merely returns false, so those tests need no special handling.
  void TearDown() override { std::filesystem::remove(out_); }
  // One file per test and process, so that tests run in parallel do not meet.
  std::string out_ = (std::filesystem::temp_directory_path() /
                      ("pcfgen-argv-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin"))
                         .string();
};

TEST_F(StartProcess, ArgumentsArriveUnchangedWithoutAShell) {
  TempProject p("[environment]\nPCFGEN_PROBE = \"from project\"\n");
  ASSERT_TRUE(p.IsOpen());
  // The first three entries steer the helper program: its own name, the file it dumps to and the
  // exit code it ends with. The rest would be altered by a shell: quotes and backslashes, a
  // command separator, substitutions, a wildcard, repeated blanks and an empty argument.
  const std::vector<std::string> args = {
      PCFGEN_ARGV_DUMP, out_, "0", "\"C:\\ISOGEN\\I-Run.exe\"", "\"/run=/tmp/x y/KELTAIsoInputs.txt\"",
      "a; rm -rf /tmp/never", "$(echo no) `echo no` *", "with  two  blanks", ""};
  std::vector<const char*> argv;
  // argv only borrows pointers into the strings of args, so args must neither change nor go out of
  // scope before the call has returned. The closing null pointer marks the end of the list, since
  // no count is passed.
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  // Both start at 1 so that a value left unwritten is noticed: success must turn the exit code
  // into 0 and the process id into something above 1.
  int exit_code = 1, pid = 1;
  ASSERT_EQ(ORNStartProcess(PCFGEN_ARGV_DUMP, argv.data(), 1, &exit_code, &pid), S_OK);
  EXPECT_EQ(exit_code, 0);
  EXPECT_GT(pid, 1);
  std::vector<std::string> expected = args;
  expected.push_back("from project");  // the child sees the project's environment
  EXPECT_EQ(DumpedArguments(), expected);
}

TEST_F(StartProcess, NonzeroExitStillCountsAsRun) {
  const char* argv[] = {PCFGEN_ARGV_DUMP, out_.c_str(), "3", nullptr};
  int exit_code = 1;
  // The return value says whether the program ran and the exit code how it ended, so a caller has
  // to look at both. No project is open here, which shows that starting a process does not depend
  // on one, and a null pid pointer is accepted.
  EXPECT_EQ(ORNStartProcess(PCFGEN_ARGV_DUMP, argv, 1, &exit_code, nullptr), S_OK);
  EXPECT_EQ(exit_code, 3);
}

TEST_F(StartProcess, MissingExecutableFails) {
  const char* exe = "/nonexistent/pcfgen-runner";
  const char* argv[] = {exe, nullptr};
  int exit_code = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ORNStartProcess(exe, argv, 1, &exit_code, nullptr), E_FAIL);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot start /nonexistent/pcfgen-runner"), std::string::npos) << err;
  // After a failed start the exit code keeps the value the caller gave it. Callers must check the
  // return value first, because the variable says nothing about this call.
  EXPECT_EQ(exit_code, 1);
}

TEST_F(StartProcess, RunnerOutlivingTheTimeoutIsStopped) {
  // The limit of 0.2 seconds is far below the 30 seconds the command would sleep, so ending in
  // time can only come from the timeout.
  TempProject p("[isogen]\nrunner_timeout = 0.2\n");
  ASSERT_TRUE(p.IsOpen());
  const char* argv[] = {"/bin/sleep", "30", nullptr};
  int exit_code = 1, pid = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ORNStartProcess("/bin/sleep", argv, 1, &exit_code, &pid), ORN_E_TIMEOUT);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("did not end within 0.2 seconds"), std::string::npos) << err;
  // The process id is filled in even on a timeout. Zero has to be ruled out first, because kill
  // with 0 addresses the caller's own process group and would succeed.
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists. A killed process that has not
  // been waited for still counts as existing, so the error here proves both steps.
  EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped
}

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool Ended(int pid) {
  // Polls up to 500 times with pauses of 10 ms, about five seconds in all, since a killed process
  // may take a moment to disappear.
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    // In /proc/<pid>/stat the command name stands in parentheses and may itself contain blanks or
    // a closing parenthesis, hence the search from the end. The state letter follows after one
    // blank: in "123 (sleep) S" the parenthesis is at index 10 and the state at 12. Z marks a
    // zombie.
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(StartProcess, WhatTheRunnerStartedIsStoppedWithItAtTheTimeout) {
  TempProject p("[isogen]\nrunner_timeout = 0.3\n");
  ASSERT_TRUE(p.IsOpen());
  const std::string pid_file = p.Dir() + "/child.pid";
  // The shell starts a sleep in the background, writes that process's id to the file and then
  // waits, so that both are still running when the timeout strikes. The single quotes keep a
  // folder name with blanks in one piece.
  const std::string script = "sleep 30 & echo $! > '" + pid_file + "'; wait";
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(ORNStartProcess("/bin/sh", argv, 1, nullptr, nullptr), ORN_E_TIMEOUT);
  // The text is not needed, but the capture has to be ended: GoogleTest allows one standard error
  // capture at a time, and the next test that starts one would abort.
  testing::internal::GetCapturedStderr();
  std::ifstream in(pid_file);
  int child = 0;
  ASSERT_TRUE(in >> child);
  // An id of 0 or 1 would make the kill below hit the test's own process group or the system's
  // first process, so the test stops here in that case.
  ASSERT_GT(child, 1);
  const bool ended = Ended(child);
  EXPECT_TRUE(ended) << "the runner's own child " << child << " outlived the timeout";
  // Cleans up after a failed expectation, so that the stray sleep does not linger for the rest of
  // its 30 seconds.
  if (!ended) ::kill(child, SIGKILL);
}

// Beside the running program comes first; the isogen tests cover that order.
TEST_F(StartProcess, BareNameIsLookedUpOnThePathTheModuleSees) {
  const char* argv[] = {"true", nullptr};
  {
    // The search path holds a folder that does not exist and an empty element before /bin; neither
    // may end the search early.
    TempProject p("[environment]\nPATH = \"/nonexistent::/bin\"\n");
    ASSERT_TRUE(p.IsOpen());
    EXPECT_EQ(ORNStartProcess("true", argv, 1, nullptr, nullptr), S_OK);
  }
  // Hiding PATH must make the lookup fail even though the process may have a PATH of its own: the
  // name is resolved with the environment the project presents. The first project is closed by
  // then, as its block has ended.
  TempProject p("[environment]\nPATH = false\n");
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStderr();
  EXPECT_EQ(ORNStartProcess("true", argv, 1, nullptr, nullptr), E_FAIL);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot start true: not found in "), std::string::npos) << err;
}

TEST_F(StartProcess, BadCallsAndInjectedFailure) {
  const char* argv[] = {"/bin/true", nullptr};
  // These three calls run without a project, so the checks of the arguments do not depend on one.
  // A third argument of 0 is refused with E_NOTIMPL; the other tests pass 1 and get the exit code
  // back from the finished program.
  EXPECT_EQ(ORNStartProcess(nullptr, argv, 1, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(ORNStartProcess("/bin/true", nullptr, 1, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(ORNStartProcess("/bin/true", argv, 0, nullptr, nullptr), E_NOTIMPL);
  TempProject p("");
  ASSERT_TRUE(p.IsOpen());
  p.Session().GetFaults().FailOperation("ORNStartProcess");
  EXPECT_EQ(ORNStartProcess("/bin/true", argv, 1, nullptr, nullptr), E_FAIL);
}

// --- time --------------------------------------------------------------------

TEST(Time, SourceDateEpochIsShownInUtc) {
  // One thousand million seconds after the start of 1970 is 01:46:40 on 9 September 2001 in UTC. A
  // shift by the machine's time zone would change the hours, so the cases hold on any machine only
  // if no zone is applied.
  struct Case {
    const char* epoch;
    const char* text;
  } cases[] = {{"0", "01/01/1970 00:00:00"}, {"1000000000", "09/09/2001 01:46:40"}};
  for (const auto& c : cases) {
    TempProject p(std::string("[environment]\nSOURCE_DATE_EPOCH = \"") + c.epoch + "\"\n");
    ASSERT_TRUE(p.IsOpen());
    const ORNTime t = ORNTime::GetCurrentLocalTime();
    EXPECT_EQ(t.ConvertToString("%d/%m/%Y %H:%M:%S").Utf8(), c.text) << c.epoch;
  }
}

TEST(Time, ConvertToStringCopiesOtherText) {
  ORNTime t;
  // The fields hold calendar values as they are printed: month 12 is December, not counted from
  // zero as in the C library's tm.
  t.year = 2026, t.month = 12, t.day = 21, t.hour = 3, t.minute = 15, t.second = 0;
  // Apart from the four-digit year, each part fills two digits, so hour 3 becomes "03" and second
  // 0 becomes "00": 21, 12, 2026, 03, 15, 00 run together. File names built this way keep a fixed
  // length.
  EXPECT_EQ(t.ConvertToString("PipingPCF%d%m%Y%H%M%S").Utf8(), "PipingPCF21122026031500");
  // A doubled percent sign gives one, while an unknown letter such as %x and a lone percent sign
  // at the end are copied as they stand. A null format gives an empty text.
  EXPECT_EQ(t.ConvertToString("100%% at %x, %").Utf8(), "100% at %x, %");
  EXPECT_EQ(t.ConvertToString(nullptr).Utf8(), "");
}

TEST(Time, UnreadableEpochFallsBackToTheClock) {
  TempProject p("[environment]\nSOURCE_DATE_EPOCH = \"yesterday\"\n");
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStderr();
  const ORNTime t = ORNTime::GetCurrentLocalTime();
  const std::string err = testing::internal::GetCapturedStderr();
  // The clock's value cannot be known in advance, so a lower bound on the year has to do; it still
  // rules out the 1970 that reading the text as zero would give.
  EXPECT_GE(t.year, 2024);
  // The warning is given once per process; an earlier test may have had it.
  if (!err.empty()) {
    EXPECT_NE(err.find("SOURCE_DATE_EPOCH=\"yesterday\""), std::string::npos) << err;
  }
}

// --- 8-bit texts -------------------------------------------------------------

TEST(ConvertTo8Bit, Utf8IsTheDefault) {
  // The Japanese characters have no place in Windows-1252, so a conversion that used it by default
  // would show as a difference here.
  const ORNUnicodeString text = "Größe 5 € 日本";
  EXPECT_EQ(ORNConvertTo8Bit(text), text.Utf8());
  TempProject p("");
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(ORNConvertTo8Bit(text), text.Utf8());
}

TEST(ConvertTo8Bit, Windows1252MarksLostCharactersAndWarnsOnce) {
  TempProject p("[host]\nencoding = \"windows-1252\"\n");
  ASSERT_TRUE(p.IsOpen());
  // The expected literal is split after \xDF because a hex escape takes in all hex digits that
  // follow, and the "e" would become part of it. The dash and the euro sign become 0x96 and 0x80,
  // codes that Windows-1252 fills differently from Latin-1.
  EXPECT_EQ(ORNConvertTo8Bit("Größe – 5 €"), "Gr\xF6\xDF" "e \x96 5 \x80");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ORNConvertTo8Bit("日本 pipe"), "?? pipe");
  EXPECT_EQ(ORNConvertTo8Bit("Ω"), "?");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Windows-1252 cannot represent"), std::string::npos) << err;
  // Searching again from just behind the first hit finds nothing, so the second lossy conversion
  // was silent. The flag checked next sits in the session's runtime state and records that the
  // warning has been given.
  EXPECT_EQ(err.find("Windows-1252", err.find("Windows-1252") + 1), std::string::npos) << "warned twice: " << err;
  EXPECT_TRUE(p.Session().GetRuntime().warned_unrepresentable);
}

// --- paths -------------------------------------------------------------------

TEST(SysPath, BuildsAndSplitsPaths) {
  ZQYSysPath path;
  path.Set("/iso/root/");
  // Append takes care of the slashes itself: the one ending "/iso/root/" and those around
  // "/INPUTS/" do not double up, and an empty part adds nothing, not even a separator.
  path.Append("Project");
  path.Append("/INPUTS/");
  path.Append("");
  path.Append("PipingPCF01");
  path.AddExtension("pcf");
  EXPECT_EQ(path.GetAsString().Utf8(), "/iso/root/Project/INPUTS/PipingPCF01.pcf");
  ORNUnicodeString directory, name;
  path.split(directory, name);
  EXPECT_EQ(directory.Utf8(), "/iso/root/Project/INPUTS");
  EXPECT_EQ(name.Utf8(), "PipingPCF01.pcf");

  // An extension may be given with or without its dot and gets exactly one. An empty extension
  // adds nothing, and an empty path stays empty even when an extension is added, so no file name
  // consisting of ".txt" comes about.
  struct Case {
    const char* set;
    const char* append;
    const char* extension;
    const char* result;
    const char* directory;
    const char* name;
  } cases[] = {
      {"", "a", "", "a", "", "a"},
      {"/", "a", ".txt", "/a.txt", "/", "a.txt"},
      {"rel/dir", "f", "txt", "rel/dir/f.txt", "rel/dir", "f.txt"},
      {"", "", "txt", "", "", ""},
  };
  for (const auto& c : cases) {
    ZQYSysPath p(c.set);
    p.Append(c.append);
    p.AddExtension(c.extension);
    EXPECT_EQ(p.GetAsString().Utf8(), c.result) << c.set;
    ORNUnicodeString d, n;
    p.split(d, n);
    EXPECT_EQ(d.Utf8(), c.directory) << c.set;
    EXPECT_EQ(n.Utf8(), c.name) << c.set;
  }
}

// --- error panel -------------------------------------------------------------

TEST(ErrorPanel, GoesToStandardErrorAndIsRecorded) {
  TempProject p("");
  ASSERT_TRUE(p.IsOpen());
  testing::internal::CaptureStderr();
  // The message is passed before the title, but the output puts the title first, followed by a
  // colon and the message.
  EXPECT_EQ(ORNEnsServErrorHandler::DisplayErrorPnl(1, "The table is missing.", "Missing resource table", false),
            S_OK);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Missing resource table: The table is missing.\n");
  // A reference to the session's own list, not a copy, so the last check of this test sees whether
  // the failed call added an entry. It is valid only as long as the project stays open.
  const auto& panels = p.Session().GetRuntime().panels;
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0].error_type, 1);
  EXPECT_EQ(panels[0].title, "Missing resource table");
  EXPECT_EQ(panels[0].message, "The table is missing.");
  EXPECT_FALSE(panels[0].flag);

  p.Session().GetFaults().FailOperation("ORNEnsServErrorHandler::DisplayErrorPnl");
  EXPECT_EQ(ORNEnsServErrorHandler::DisplayErrorPnl(1, "again", "t", false), E_FAIL);
  EXPECT_EQ(panels.size(), 1u);
}

// --- preference and user -----------------------------------------------------

TEST(Preference, PresentWithItsFlagOffUnlessConfigured) {
  EXPECT_FALSE(ORNIEscItmPreference::GetInterface());  // no project open
  {
    TempProject p("");
    ASSERT_TRUE(p.IsOpen());
    auto pref = ORNIEscItmPreference::GetInterface();
    ASSERT_TRUE(pref);
    // Starts as true, so the expected false must have been written by the call and cannot be a
    // leftover.
    bool flag = true;
    EXPECT_EQ(pref->GetPreferenceFlag(&flag), S_OK);
    EXPECT_FALSE(flag);
  }
  {
    // The setting takes the text "none" to remove the interface altogether, which differs from
    // false: with false the interface is there and answers that its flag is off.
    TempProject p("[host]\npreference = \"none\"\n");
    ASSERT_TRUE(p.IsOpen());
    EXPECT_FALSE(ORNIEscItmPreference::GetInterface());
  }
  for (bool value : {true, false}) {
    TempProject p(std::string("[host]\npreference = ") + (value ? "true" : "false") + "\n");
    ASSERT_TRUE(p.IsOpen());
    auto pref = ORNIEscItmPreference::GetInterface();
    ASSERT_TRUE(pref);
    bool flag = !value;
    EXPECT_EQ(pref->GetPreferenceFlag(&flag), S_OK);
    EXPECT_EQ(flag, value);
    EXPECT_EQ(pref->GetPreferenceFlag(nullptr), E_INVALIDARG);
    p.Session().GetFaults().FailOperation("ORNIEscItmPreference::GetPreferenceFlag");
    EXPECT_EQ(pref->GetPreferenceFlag(&flag), E_FAIL);
    // The object fetched before stays in hand, but a new request now gives an empty pointer, so
    // callers must test each result of GetInterface.
    p.Session().GetFaults().FailOperation("ORNIEscItmPreference::GetInterface");
    EXPECT_FALSE(ORNIEscItmPreference::GetInterface());
  }
}

TEST(CurrentUser, FullNameComesThroughTheUserCache) {
  TempProject p("[user]\nid = \"jdoe\"\nfull_name = \"Jane Doe\"\n");
  ASSERT_TRUE(p.IsOpen());
  ORNUnicodeString id;
  ASSERT_EQ(ORNWPXNavConnectionServices::GetCurrentUserId(id), S_OK);
  EXPECT_EQ(id.Utf8(), "jdoe");
  ORNPLMUserInfoCache* cache = ORNPLMUserInfoCache::GetCache();
  ASSERT_NE(cache, nullptr);
  ORNPtr<ORNPLMUserInfo> info;
  // The user id is the key to the cache: it comes from the connection services, and the cache
  // turns it into the object that knows the full name. An id other than the configured one gives
  // E_FAIL and leaves the pointer empty.
  ASSERT_EQ(cache->GetInfo(id, info), S_OK);
  ORNUnicodeString full_name;
  EXPECT_EQ(info->GetFullName(full_name), S_OK);
  EXPECT_EQ(full_name.Utf8(), "Jane Doe");

  ORNPtr<ORNPLMUserInfo> other;
  EXPECT_EQ(cache->GetInfo("someone", other), E_FAIL);
  EXPECT_FALSE(other);

  auto& faults = p.Session().GetFaults();
  faults.FailOperation("ORNWPXNavConnectionServices::GetCurrentUserId");
  EXPECT_EQ(ORNWPXNavConnectionServices::GetCurrentUserId(id), E_FAIL);
  faults.FailOperation("ORNPLMUserInfoCache::GetInfo");
  EXPECT_EQ(cache->GetInfo("jdoe", other), E_FAIL);
  // info was fetched while everything still worked, so this failure reaches GetFullName itself
  // without depending on a new lookup.
  faults.FailOperation("ORNPLMUserInfo::GetFullName");
  EXPECT_EQ(info->GetFullName(full_name), E_FAIL);
}

TEST(CurrentUser, NoUserConfigured) {
  TempProject p("");
  ASSERT_TRUE(p.IsOpen());
  ORNUnicodeString id = "stale";
  // No configured user is not treated as an error: the result is S_FALSE and the stale text is
  // cleared. A caller that goes on with the empty id gets its failure one step later, from the
  // cache.
  EXPECT_EQ(ORNWPXNavConnectionServices::GetCurrentUserId(id), S_FALSE);
  EXPECT_TRUE(id.IsEmpty());
  ORNPtr<ORNPLMUserInfo> info;
  EXPECT_EQ(ORNPLMUserInfoCache::GetCache()->GetInfo("", info), E_FAIL);
}

}  // namespace
