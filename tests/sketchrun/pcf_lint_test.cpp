// The lint behind `pcfgen lint`: one fault per small file and every fault
// of a file with several, PCFs of other layouts and pcfgen's own golden
// files passing, the tolerance, and what no PCF is.
#include "pcfread/pcf_lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcfread/pcf_connect.h"
#include "scratch_dir.h"

using namespace pcfread;

namespace {

const std::string kFixtures = PCFGEN_FIXTURES "/";
const std::string kLint = kFixtures + "lint/";

// The problems of `name` under tests/fixtures/lint/, each rendered with the
// file as `name`.
std::vector<std::string> Lint(const std::string& name, LintOptions options = {}) {
  std::vector<std::string> lines;
  for (const PcfError& e : LintPcfFile(kLint + name, options).findings) {
    PcfError shown = e;
    shown.file = name;
    lines.push_back(shown.Render());
  }
  return lines;
}

std::vector<std::string> LintText(const std::string& text) {
  std::vector<std::string> lines;
  for (const PcfError& e : LintPcfText(text, "t.pcf", {}).findings) lines.push_back(e.Render());
  return lines;
}

TEST(PcfLint, EachFaultIsNamedWithItsFileAndLine) {
  const struct {
    const char* file;
    const char* problem;
  } cases[] = {
      {"missing_centre.pcf", "missing_centre.pcf:5: ELBOW without CENTRE-POINT"},
      {"malformed_point.pcf",
       "malformed_point.pcf:7: malformed END-POINT line: expected three numbers, found \"O.00\""},
      {"extra_point.pcf", "extra_point.pcf:5: PIPE with 3 END-POINT lines; its kind has 2"},
      {"olet_with_ends.pcf", "olet_with_ends.pcf:8: OLET with 1 END-POINT line; its kind has 0"},
      {"no_bore.pcf", "no_bore.pcf:5: PIPE: END-POINT without a bore"},
      {"branch_no_bore.pcf", "branch_no_bore.pcf:5: TEE: BRANCH1-POINT without a bore"},
      {"item_code.pcf", "item_code.pcf:5: PIPE: ITEM-CODE P-100 is not listed under MATERIALS"},
      {"decimal_comma.pcf", "decimal_comma.pcf:7: a decimal comma in END-POINT; PCF numbers use \".\""},
      {"tab.pcf", "tab.pcf:8: a tab; PCF fields are separated by blanks"},
      {"unknown_keyword.pcf", "unknown_keyword.pcf:8: note: unknown keyword \"PIPE-SPOOL\": the record is not read"},
      {"cr_alone.pcf", "cr_alone.pcf:8: a line break of CR alone; PCF lines end in LF or CR LF"},
      {"byte_order_mark.pcf",
       "byte_order_mark.pcf:1: a UTF-8 byte order mark before the first keyword; a PCF is plain text"},
      {"no_units_bore.pcf",
       "no_units_bore.pcf:4: PIPE: END-POINT gives a bore, but no UNITS-BORE line comes before it"},
      {"no_units_coords.pcf",
       "no_units_coords.pcf:4: PIPE: END-POINT gives co-ordinates, but no UNITS-CO-ORDS line comes before it"},
      {"units_late.pcf", "units_late.pcf:4: PIPE: END-POINT gives a bore, but no UNITS-BORE line comes before it"},
      {"unknown_unit.pcf",
       "unknown_unit.pcf:2: UNITS-BORE CUBIT is not a unit of bores; they are MM, CM, M, INCH, INCH-SIXTEENTH"},
      {"weight_unit.pcf", "weight_unit.pcf:8: PIPE: WEIGHT 12.5, but no UNITS-WEIGHT line comes before it"},
      {"bolt_dia_unit.pcf", "bolt_dia_unit.pcf:11: BOLT: BOLT-DIA 16, but no UNITS-BOLT-DIA line comes before it"},
      {"bolt_length_unit.pcf",
       "bolt_length_unit.pcf:12: BOLT: BOLT-LENGTH 90, but no UNITS-BOLT-LENGTH line comes before it"},
      // The pipe starts 2 mm after the one before it ends.
      {"gap.pcf",
       "gap.pcf:8: PIPE does not meet the PIPE of line 5 before it: nearest ends 2 MM apart, tolerance 1 MM; "
       "nor is it joined to any component before it"},
      // The branch starts 5 mm off the tee's BRANCH1-POINT; its nearest ends
      // to the run's pipe before it are (200, 0) and (100, 105).
      {"gap_at_branch.pcf",
       "gap_at_branch.pcf:13: PIPE does not meet the PIPE of line 10 before it: nearest ends 145 MM apart, "
       "tolerance 1 MM; nor is it joined to any component before it"},
      // 0.1 in apart; the tolerance is 1 mm, 0.0394 in.
      {"gap_inch.pcf",
       "gap_inch.pcf:8: VALVE does not meet the PIPE of line 5 before it: nearest ends 0.1 INCH apart, tolerance "
       "0.0394 INCH; nor is it joined to any component before it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Lint(std::string("faults/") + c.file), std::vector<std::string>{std::string("faults/") + c.problem});
  }
}

TEST(PcfLint, EveryFaultOfAFileIsNamedInLineOrder) {
  const std::vector<std::string> expected = {
      "several.pcf:4: UNITS-WEIGHT KILO is not a unit of weights; they are KGS, KG, LBS, POUND",
      "several.pcf:10: PIPE: END-POINT without a bore",
      "several.pcf:10: PIPE does not meet the PIPE of line 6 before it: nearest ends 2 MM apart, tolerance 1 MM; "
      "nor is it joined to any component before it",
      // Its END-POINT line goes with it, and the elbow after it is not
      // taken for the pipe's neighbour.
      "several.pcf:14: note: unknown keyword \"PIPE-SPOOL\": the record is not read",
      "several.pcf:16: ELBOW without CENTRE-POINT",
      "several.pcf:16: ELBOW: ITEM-CODE E-100 is not listed under MATERIALS",
      "several.pcf:19: a tab; PCF fields are separated by blanks",
      "several.pcf:22: BOLT: BOLT-DIA 16, but no UNITS-BOLT-DIA line comes before it",
      // A pipe with a line that cannot be read is judged no further.
      "several.pcf:25: malformed END-POINT line: expected three numbers, found \"x\"",
  };
  EXPECT_EQ(Lint("several.pcf"), expected);
}

// Other writers' layouts: INCH, CR LF, runs of blanks, MESSAGE- records,
// attributes and header lines pcfgen does not write, the header in another
// order, points before or after the attributes, legs, set-ons written after
// their branches, a pipe written against the flow, two pipelines; a line
// through equipment, in and out at its end connections, with a support
// that names its reference and its mapped item code.
TEST(PcfLint, OtherLayoutsPass) {
  for (const char* file : {"good/inch_crlf.pcf", "good/set_ons.pcf", "good/through_equipment.pcf"}) {
    SCOPED_TRACE(file);
    const LintReport report = LintPcfFile(kLint + file, {});
    EXPECT_TRUE(report.readable);
    EXPECT_EQ(Lint(file), std::vector<std::string>{});
  }
}

// A set-on on a run far longer than the others is found as soon as one on a
// short run: the work grows with the components, not with their lengths (a
// walk along such a run in cells of the other runs' size took hours; found
// by fuzzing).
TEST(PcfLint, ASetOnOnALongRunIsFoundAtOnce) {
  EXPECT_EQ(Lint("walks/olet_on_a_long_run.pcf"), std::vector<std::string>{});
  EXPECT_EQ(Lint("walks/olet_beside_a_long_run.pcf"),
            std::vector<std::string>{"walks/olet_beside_a_long_run.pcf:13: PIPE does not meet the PIPE of line 7 "
                                     "before it: nearest ends 499999999999 MM apart, tolerance 1 MM; nor is it joined "
                                     "to any component before it"});
}

TEST(PcfLint, PcfgenGoldenFilesPass) {
  for (const char* file :
       {"header/metric/expected.pcf", "header/no_group/expected.pcf", "header/imperial_spools/expected.pcf",
        "header/rule/expected.pcf", "materials/basic/expected.pcf", "sketchrun/demo.pcf", "sketchrun/line.pcf",
        "sketchrun/two_lines.pcf", "sketchrun/bom.pcf"}) {
    SCOPED_TRACE(file);
    const LintReport report = LintPcfFile(kFixtures + file, {});
    EXPECT_TRUE(report.readable);
    for (const PcfError& e : report.findings) ADD_FAILURE() << e.Render();
  }
}

TEST(PcfLint, LengthsAreShownPlainly) {
  EXPECT_EQ(FormatLength(2), "2");
  EXPECT_EQ(FormatLength(1 / 25.4), "0.0394");
  EXPECT_EQ(FormatLength(-0.00001), "-1e-05");
  EXPECT_EQ(FormatLength(0), "0");
  EXPECT_EQ(FormatLength(1e300), "1e+300");
}

TEST(PcfLint, TheToleranceDecidesWhereEndsMeet) {
  LintOptions options;
  options.tolerance = 2.5;
  EXPECT_EQ(Lint("faults/gap.pcf", options), std::vector<std::string>{});
  options.tolerance = 0.5;
  const std::vector<std::string> inch = Lint("faults/gap_inch.pcf", options);
  EXPECT_EQ(inch, std::vector<std::string>{});
  options.tolerance = 1.5;
  ASSERT_EQ(Lint("faults/gap.pcf", options).size(), 1u);
  EXPECT_NE(Lint("faults/gap.pcf", options)[0].find("tolerance 1.5 MM"), std::string::npos);
}

const std::string kHeader = "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE L-1\n";

std::string Pipe(const std::string& from, const std::string& to) {
  return "PIPE\n    END-POINT " + from + " 50\n    END-POINT " + to + " 50\n";
}

// A pipeline is joined when each component meets the one before it or is
// joined to it through the rest; a gap the rest does not bridge is caught
// wherever the legs lie.
TEST(PcfLint, ConsecutiveComponentsMeetOrAreJoinedThroughThePipeline) {
  // Legs in any order: the third pipe joins the first two.
  EXPECT_EQ(LintText(kHeader + Pipe("0 0 0", "10 0 0") + Pipe("20 0 0", "30 0 0") + Pipe("10 0 0", "20 0 0")),
            std::vector<std::string>{});
  // A gap followed by a pipe that meets the one after the gap.
  EXPECT_EQ(LintText(kHeader + Pipe("0 0 0", "10 0 0") + Pipe("12 0 0", "20 0 0") + Pipe("20 0 0", "30 0 0")),
            std::vector<std::string>{"t.pcf:8: PIPE does not meet the PIPE of line 5 before it: nearest ends 2 MM "
                                     "apart, tolerance 1 MM; nor is it joined to any component before it"});
  // A pipe off on its own is named once, not the pipe after it, which is
  // joined to those before.
  EXPECT_EQ(LintText(kHeader + Pipe("0 0 0", "10 0 0") + Pipe("500 0 0", "600 0 0") + Pipe("10 0 0", "20 0 0")),
            std::vector<std::string>{"t.pcf:8: PIPE does not meet the PIPE of line 5 before it: nearest ends 490 MM "
                                     "apart, tolerance 1 MM; nor is it joined to any component before it"});
  // A new PIPELINE-REFERENCE starts afresh.
  EXPECT_EQ(LintText(kHeader + Pipe("0 0 0", "10 0 0") + "PIPELINE-REFERENCE L-2\n" + Pipe("500 0 0", "600 0 0")),
            std::vector<std::string>{});
}

// A branch written after its set-on's header and other runs is joined
// through the set-on whose centre lies on the header, a long diagonal here
// (beside short runs), and not when the centre lies off it.
TEST(PcfLint, ASetOnJoinsTheRunItsCentreLiesOn) {
  const auto pcf = [](const std::string& centre) {
    return kHeader + Pipe("0 0 0", "5000 5000 5000") + Pipe("5000 5000 5000", "5010 5000 5000") +
           Pipe("5010 5000 5000", "5020 5000 5000") + Pipe("5020 5000 5000", "5030 5000 5000") +
           Pipe("2500 2500 2540", "2500 2500 3000") + "OLET\n    CENTRE-POINT " + centre +
           "\n    BRANCH1-POINT 2500 2500 2540 25\n";
  };
  EXPECT_EQ(LintText(pcf("2500 2500 2500")), std::vector<std::string>{});
  // The nearest ends: (5020, 5000, 5000) and (2500, 2500, 3000).
  EXPECT_EQ(
      LintText(pcf("2500 2500 2505")),
      std::vector<std::string>{"t.pcf:17: PIPE does not meet the PIPE of line 14 before it: nearest ends "
                               "4074.3588 MM apart, tolerance 1 MM; nor is it joined to any component before it"});
}

// A teed bend's BRANCH1-POINT lies on the bend's axis; its branch starts on
// the bend's outside, within its bore (here 50) of that point.
TEST(PcfLint, ABranchMeetsATeedBendOnItsOutside) {
  const std::string bend =
      "BEND-TEED\n    END-POINT 0 0 0 50\n    END-POINT 76.2 76.2 0 50\n    CENTRE-POINT 0 76.2 0\n"
      "    BRANCH1-POINT 22.32 53.88 0 50\n";
  EXPECT_EQ(LintText(kHeader + bend + Pipe("76.2 76.2 0", "500 76.2 0") + Pipe("22.32 53.88 30.15", "22.32 53.88 300")),
            std::vector<std::string>{});
  EXPECT_EQ(
      LintText(kHeader + bend + Pipe("76.2 76.2 0", "500 76.2 0") + Pipe("22.32 53.88 52", "22.32 53.88 300")).size(),
      1u);
  // A bore past any sensible size reaches past any cell of the grid.
  const std::string absurd =
      "BEND-TEED\n    END-POINT 0 0 0 1e308\n    END-POINT 76.2 76.2 0 1e308\n    CENTRE-POINT 0 76.2 0\n"
      "    BRANCH1-POINT 22.32 53.88 0 50\n";
  EXPECT_EQ(LintText(kHeader + absurd + Pipe("500 0 0", "600 0 0") + Pipe("900 0 0", "1000 0 0")),
            std::vector<std::string>{});
}

// Fair to other writers: a file without MATERIALS is one note, however many
// item codes it carries; a message without CO-ORDS standing before the
// component it describes is a note, one before none a problem. Strictly,
// each note is a problem.
TEST(PcfLint, OtherWritersLayoutsAreNotes) {
  const auto item = [](const std::string& from, const std::string& to, const std::string& code) {
    return Pipe(from, to) + "    ITEM-CODE " + code + "\n";
  };
  EXPECT_EQ(LintText(kHeader + item("0 0 0", "10 0 0", "P-1") + item("10 0 0", "20 0 0", "P-2") +
                     item("20 0 0", "30 0 0", "P-3")),
            std::vector<std::string>{"t.pcf:5: note: PIPE: ITEM-CODE P-1 and those of 2 more components are listed "
                                     "nowhere: the file has no MATERIALS section"});
  EXPECT_EQ(LintText(kHeader + item("0 0 0", "10 0 0", "P-1")),
            std::vector<std::string>{"t.pcf:5: note: PIPE: ITEM-CODE P-1 is listed nowhere: the file has no "
                                     "MATERIALS section"});
  const std::string message = "MESSAGE-SQUARE\n    TEXT SEE NOTE 4\n";
  EXPECT_EQ(LintText(kHeader + Pipe("0 0 0", "10 0 0") + message + message + Pipe("10 0 0", "20 0 0")),
            (std::vector<std::string>{
                "t.pcf:8: note: MESSAGE-SQUARE without CO-ORDS, read as the message of the PIPE after it",
                "t.pcf:10: note: MESSAGE-SQUARE without CO-ORDS, read as the message of the PIPE after it"}));
  EXPECT_EQ(LintText(kHeader + Pipe("0 0 0", "10 0 0") + message + "MATERIALS\n"),
            std::vector<std::string>{"t.pcf:8: MESSAGE-SQUARE without CO-ORDS"});
  LintOptions strict;
  strict.strict = true;
  const LintReport report = LintPcfText(kHeader + item("0 0 0", "10 0 0", "P-1"), "t.pcf", strict);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].Render(),
            "t.pcf:5: PIPE: ITEM-CODE P-1 is listed nowhere: the file has no MATERIALS section");
  EXPECT_EQ(report.Problems(), 1u);
  EXPECT_EQ(report.Notes(), 0u);
}

TEST(PcfLint, WhatIsNoPcfIsUnreadable) {
  testing_support::ScratchDir scratch;
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {scratch.Path("missing.pcf"), "cannot open the PCF file"},
      {scratch.Dir(), "is a directory, not a regular file"},
      {scratch.Write("empty.pcf", "\n  \n"), "the PCF file is empty (no records)"},
      {scratch.Write("words.pcf", "Dear reader,\nthis is a letter.\n"),
       "no PCF records: no line begins with a PCF keyword"},
      {scratch.Write("binary.pcf", kHeader + std::string("PIPE\n\0\1\2", 8)), "a NUL byte: a binary file, not a PCF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const LintReport report = LintPcfFile(c.path, {});
    EXPECT_FALSE(report.readable);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].message, c.problem);
  }
  EXPECT_EQ(LintPcfFile(scratch.Path("binary.pcf"), {}).findings[0].line, 6);
}

}  // namespace
