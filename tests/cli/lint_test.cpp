// pcfgen lint as scripts run it: one problem a line, a summary last, and
// the exit code; the demo's PCF, generated here, passes.
#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"

namespace {

using namespace cli_test;

// The folder comes from a compile-time macro, so the fixtures are found whatever folder the
// commands run in. It ends in a slash because the tests append file names to it directly.
const std::string kLint = PCFGEN_SOURCE_DIR "/tests/fixtures/lint/";

class Lint : public Scratch {};

TEST_F(Lint, TheDemoPcfPasses) {
  // Only the first command's stdout is thrown away, so o.out holds what lint printed and can be
  // compared whole. Its stderr is kept, so the empty o.err below also covers the generating
  // command.
  const Outcome o = Shell("pcfgen pcf '" PCFGEN_SOURCE_DIR
                          "/examples/demo-plant' -o demo.pcf --log demo.log "
                          "--split-points >/dev/null\npcfgen lint demo.pcf");
  EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_EQ(o.out, "pcfgen lint: 1 file, 0 problems in 0 files, 0 unreadable; ends meet within 1 mm\n");
  EXPECT_EQ(o.err, "");
}

// Parts of the plant: a PCF per pipeline, and a selection of pipes apart,
// each piece ending at the end connections to the piping left out; and the
// demo's PCF read back into a project and written again.
TEST_F(Lint, ThePcfsOfPartsOfTheDemoPass) {
  const Outcome o =
      Shell("pcfgen generate '" PCFGEN_SOURCE_DIR
            "/examples/demo-plant' --each-pipeline --out each "
            ">/dev/null\n"
            "pcfgen pcf '" PCFGEN_SOURCE_DIR
            "/examples/demo-plant' --select PIPE-1001-02,PIPE-1001-04 "
            "-o apart.pcf >/dev/null\n"
            "pcfgen pcf '" PCFGEN_SOURCE_DIR
            "/examples/demo-plant' -o demo.pcf >/dev/null\n"
            "pcfgen import-pcf demo.pcf -o again >/dev/null || test $? = 1\n"
            "pcfgen pcf again -o again.pcf >/dev/null\n"
            "pcfgen lint each/P-1001/INPUTS/P-1001.pcf each/P-1002/INPUTS/P-1002.pcf apart.pcf again.pcf");
  EXPECT_EQ(o.exit_code, 0) << o.out << o.err;
  EXPECT_EQ(o.out, "pcfgen lint: 4 files, 0 problems in 0 files, 0 unreadable; ends meet within 1 mm\n");
}

TEST_F(Lint, EveryProblemIsALineAndTheSummaryComesLast) {
  WriteFile(dir_ / "several.pcf", ReadFile(kLint + "several.pcf"));
  WriteFile(dir_ / "gap.pcf", ReadFile(kLint + "faults/gap.pcf"));
  const Outcome o = Shell("pcfgen lint gap.pcf several.pcf");
  EXPECT_EQ(o.exit_code, 1) << o.err;
  EXPECT_EQ(o.out,
            "gap.pcf:8: PIPE does not meet the PIPE of line 5 before it: nearest ends 2 MM apart, tolerance 1 MM; "
            "nor is it joined to any component before it\n"
            "several.pcf:4: UNITS-WEIGHT KILO is not a unit of weights; they are KGS, KG, LBS, POUND\n"
            "several.pcf:10: PIPE: END-POINT without a bore\n"
            "several.pcf:10: PIPE does not meet the PIPE of line 6 before it: nearest ends 2 MM apart, tolerance 1 "
            "MM; nor is it joined to any component before it\n"
            "several.pcf:14: note: unknown keyword \"PIPE-SPOOL\": the record is not read\n"
            "several.pcf:16: ELBOW without CENTRE-POINT\n"
            "several.pcf:16: ELBOW: ITEM-CODE E-100 is not listed under MATERIALS\n"
            "several.pcf:19: a tab; PCF fields are separated by blanks\n"
            "several.pcf:22: BOLT: BOLT-DIA 16, but no UNITS-BOLT-DIA line comes before it\n"
            "several.pcf:25: malformed END-POINT line: expected three numbers, found \"x\"\n"
            "pcfgen lint: 2 files, 9 problems in 2 files, 1 note, 0 unreadable; ends meet within 1 mm\n");
}

TEST_F(Lint, ExitCodesSayNoProblemsProblemsOrUnreadable) {
  const std::string good = "'" + kLint + "good/set_ons.pcf'", gap = "'" + kLint + "faults/gap.pcf'";
  const std::string unknown = "'" + kLint + "faults/unknown_keyword.pcf'";
  const struct {
    std::string command;
    int exit_code;
    const char* summary;
  } cases[] = {
      {"pcfgen lint " + good, 0, "pcfgen lint: 1 file, 0 problems in 0 files, 0 unreadable; ends meet within 1 mm\n"},
      {"pcfgen lint " + good + " " + gap, 1,
       "pcfgen lint: 2 files, 1 problem in 1 file, 0 unreadable; ends meet within 1 mm\n"},
      {"pcfgen lint --tolerance 2.5 " + gap, 0,
       "pcfgen lint: 1 file, 0 problems in 0 files, 0 unreadable; ends meet within 2.5 co-ordinate units\n"},
      // Unreadable files are named, and the readable ones still checked.
      {"pcfgen lint missing.pcf", 2,
       "missing.pcf: cannot open the PCF file\n"
       "pcfgen lint: 1 file, 0 problems in 0 files, 1 unreadable; ends meet within 1 mm\n"},
      {"mkdir folder.pcf\npcfgen lint " + gap + " folder.pcf", 2,
       "folder.pcf: is a directory, not a regular file\n"
       "pcfgen lint: 2 files, 1 problem in 1 file, 1 unreadable; ends meet within 1 mm\n"},
      // A record not read is a note, which fails no file but a strict lint.
      {"pcfgen lint " + unknown, 0,
       "unknown_keyword.pcf:8: note: unknown keyword \"PIPE-SPOOL\": the record is not read\n"
       "pcfgen lint: 1 file, 0 problems in 0 files, 1 note, 0 unreadable; ends meet within 1 mm\n"},
      {"pcfgen lint --strict " + unknown, 1,
       "unknown_keyword.pcf:8: unknown keyword \"PIPE-SPOOL\": the record is not read\n"
       "pcfgen lint: 1 file, 1 problem in 1 file, 0 unreadable; ends meet within 1 mm\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = Shell(c.command + " || echo exit $?");
    const std::string expected_exit = c.exit_code == 0 ? "" : "exit " + std::to_string(c.exit_code) + "\n";
    const std::string tail = std::string(c.summary) + expected_exit;
    ASSERT_GE(o.out.size(), tail.size()) << o.out;
    EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail);
  }
}

// PCFs of other writers pass, with notes for what is foreign in them; a
// strict lint, for pcfgen's own PCFs, fails them.
TEST_F(Lint, ThePcfsOfOtherWritersPassWithNotes) {
  const std::string files = "'" PCFGEN_SOURCE_DIR "/tests/fixtures/foreign/'reader_*.pcf";
  Outcome o = Shell("pcfgen lint " + files + " | tail -1");
  EXPECT_EQ(o.out, "pcfgen lint: 7 files, 0 problems in 0 files, 10 notes, 0 unreadable; ends meet within 1 mm\n");
  o = Shell("pcfgen lint " + files + " >/dev/null; echo $?");
  EXPECT_EQ(o.out, "0\n");
  o = Shell("pcfgen lint --strict " + files + " | tail -1");
  EXPECT_EQ(o.out, "pcfgen lint: 7 files, 10 problems in 4 files, 0 unreadable; ends meet within 1 mm\n");
}

// A tolerance that is no finite number of 0 or more is refused: with NaN
// every pair of ends would pass. The file itself passes.
TEST_F(Lint, BadUsageIsExitTwo) {
  EXPECT_EQ(Shell("pcfgen lint").exit_code, 2);
  // The leading blank lets the quoted path be appended straight after the tolerance value.
  const std::string good = " '" + kLint + "good/set_ons.pcf'";
  for (const char* tolerance : {"-1", "far", "nan", "inf"}) {
    SCOPED_TRACE(tolerance);
    const Outcome o = Shell(std::string("pcfgen lint --tolerance ") + tolerance + good);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_NE(o.err.find("--tolerance"), std::string::npos) << o.err;
    // No summary is printed, so the bad value is refused before any file is reported on.
    EXPECT_EQ(o.out, "");
  }
  // Zero is the lowest tolerance accepted, the boundary next to the refused -1.
  EXPECT_EQ(Shell("pcfgen lint --tolerance 0" + good).exit_code, 0);
}

// A file of thousands of faults is named by its first thousand and a count.
TEST_F(Lint, FindingsPastAThousandAreCounted) {
  std::string pcf = "UNITS-BORE MM\nUNITS-CO-ORDS MM\n";
  for (int i = 0; i < 1500; ++i) pcf += "PIPE\n    END-POINT x 0 0 50\n";
  WriteFile(dir_ / "faults.pcf", pcf);
  const Outcome o = Shell("pcfgen lint faults.pcf");
  EXPECT_EQ(o.exit_code, 1) << o.err;
  std::size_t lines = 0;
  for (const char c : o.out) lines += c == '\n';
  EXPECT_EQ(lines, 1002u) << o.out.substr(0, 500);
  EXPECT_NE(o.out.find("faults.pcf:2002: malformed END-POINT line: expected three numbers, found \"x\"\n"
                       "faults.pcf: and 500 more\n"
                       "pcfgen lint: 1 file, 1500 problems in 1 file"),
            std::string::npos)
      << o.out.substr(o.out.size() > 400 ? o.out.size() - 400 : 0);
}

// Memory that runs out ends the command with a word and exit code 2, not an
// abort. (Under the address sanitizer a limit of the address space cannot
// be set: it reserves far more than it uses.)
#if defined(__SANITIZE_ADDRESS__)
#define PCFGEN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCFGEN_TEST_ASAN 1
#endif
#endif
TEST_F(Lint, RunningOutOfMemoryIsSaid) {
#ifdef PCFGEN_TEST_ASAN
  GTEST_SKIP() << "no address-space limit under the address sanitizer";
#endif
  WriteFile(dir_ / "many.pcf", "UNITS-BORE MM\n");
  const Outcome o = Shell("awk 'BEGIN { for (i = 0; i < 1500000; i++) print \"PIPE\" }' >>many.pcf\n"
                          "ulimit -v 400000\n"
                          "set +e; pcfgen lint many.pcf; echo \"exit $?\"");
  EXPECT_NE(o.out.find("exit 2\n"), std::string::npos) << o.out << o.err;
  EXPECT_NE(o.err.find("pcfgen: out of memory: the command stopped"), std::string::npos) << o.err;
}

}  // namespace
