// The comparison import-pcf reports: a PCF and the run's PCF, record by
// record, per keyword kept, changed, lost or added.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pcfimport/pcf_compare.h"
#include "pcfread/pcf_reader.h"

namespace {

// A text that cannot be read fails the test and gives an empty document, so the comparison after
// it still runs.
pcfread::PcfDocument Read(const std::string& text) {
  std::istringstream in(text);
  auto read = pcfread::ReadPcf(in, "t.pcf");
  if (const auto* error = std::get_if<pcfread::PcfError>(&read)) {
    ADD_FAILURE() << error->Render();
    return {};
  }
  return std::get<pcfread::PcfDocument>(read);
}

// The first text is the PCF imported, the second the run's. The report places what is changed or
// lost in a.pcf and what is added in b.pcf.
std::string Compared(const std::string& original, const std::string& again, const pcfimport::Reasons& reasons = {}) {
  return pcfimport::RenderComparison(pcfimport::ComparePcfs(Read(original), Read(again), reasons), "a.pcf", "b.pcf");
}

constexpr const char* kHeader =
    "UNITS-BORE MM\n"
    "PIPELINE-REFERENCE L-1\n"
    "    DATE-DMY 01/01/2026\n"
    "    OUTPUT-FILE-NAME a.pcf\n";

// Only the second end varies, as the report then has to name END-POINT 2. The record has five
// lines before those given, and these must bring their own newlines.
std::string Elbow(const std::string& end2, const std::string& lines) {
  return "ELBOW\n    END-POINT 0.00 0.00 0.00 100\n    END-POINT " + end2 +
         " 100\n    CENTRE-POINT 152.40 0.00 0.00\n    SKEY ELBW\n" + lines;
}

TEST(PcfCompare, RecordsAreMatchedByKeywordPointsAndLines) {
  const std::string elbow = Elbow("152.40 152.40 0.00", "    ANGLE 9000\n    WEIGHT 12.5\n");
  // Each case is a second PCF and its report after the header's lines. The point cases lie on both
  // sides of the tolerance for 2 and 4 decimals, 0.005 + 0.00005 = 0.00505: 152.4049 is 0.0049 off
  // and kept, 152.4060 is 0.006 off and changed. The added PIPE is at b.pcf:12, after four header
  // lines and the elbow's seven.
  const struct {
    const char* name;
    std::string again;
    std::string report;
  } cases[] = {
      {"the same", elbow, "kept: 1 ELBOW\n"},
      {"lines in another order, blanks and zeros of their own",
       Elbow("152.40 152.40 0.00", "    WEIGHT   12.50\n    ANGLE 9000  \n"), "kept: 1 ELBOW\n"},
      {"within half the last decimal of either line", Elbow("152.4049 152.3951 0.0000", "    ANGLE 9000\n    WEIGHT 12.5\n"),
       "kept: 1 ELBOW\n"},
      {"a point further off", Elbow("152.4060 152.40 0.00", "    ANGLE 9000\n    WEIGHT 12.5\n"),
       "changed: 1 ELBOW (END-POINT 2 152.40 152.40 0.00 written at 152.4060 152.4000 0.0000; first at a.pcf:5)\n"},
      {"a value written otherwise", Elbow("152.40 152.40 0.00", "    ANGLE 9003\n    WEIGHT 12.5\n"),
       "changed: 1 ELBOW (ANGLE 9000 written as 9003; first at a.pcf:5)\n"},
      {"a line not written", Elbow("152.40 152.40 0.00", "    ANGLE 9000\n"),
       "changed: 1 ELBOW (WEIGHT line not written again; first at a.pcf:5)\n"},
      {"a line added", Elbow("152.40 152.40 0.00", "    ANGLE 9000\n    WEIGHT 12.5\n    TAG E-1\n"),
       "changed: 1 ELBOW (TAG E-1 added; first at a.pcf:5)\n"},
      {"no record", "", "lost: 1 ELBOW (the project's run does not write it; first at a.pcf:5)\n"},
      {"another record", elbow + "PIPE\n    END-POINT 5 5 5 50\n    END-POINT 9 9 9 50\n",
       "kept: 1 ELBOW\nadded: 1 PIPE (the project's run writes a record the PCF does not have; first at b.pcf:12)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header's date and file name are the run's own.
    const std::string again_header =
        "UNITS-BORE MM\nPIPELINE-REFERENCE L-1\n    DATE-DMY 02/03/2027\n    OUTPUT-FILE-NAME b.pcf\n";
    // The two headers differ in date and file name, yet PIPELINE-REFERENCE has to be kept in every
    // case.
    EXPECT_EQ(Compared(kHeader + elbow, again_header + c.again),
              "kept: 1 UNITS-BORE\nkept: 1 PIPELINE-REFERENCE\n" + c.report);
  }
}

TEST(PcfCompare, ABoreWrittenAsAWholeNumberIsAChange) {
  // The second end shows the other side of the rule: 2.5 and 2.5000 are the same bore, so only
  // END-POINT 1 is named.
  const std::string a = "PIPE\n    END-POINT 0 0 0 2.5 BW\n    END-POINT 100 0 0 2.5 BW\n";
  const std::string b = "PIPE\n    END-POINT 0.00 0.00 0.00 2 BW\n    END-POINT 100.00 0.00 0.00 2.5000 BW\n";
  EXPECT_EQ(Compared(a, b), "changed: 1 PIPE (END-POINT 1 bore 2.5 written as 2; first at a.pcf:1)\n");
}

TEST(PcfCompare, ChangesAlikeAreCountedTogetherAndReasonsSaid) {
  std::string a, b;
  // Each support takes four lines, so they start at 1, 5 and 9 and the message at 13.
  for (int i = 0; i < 3; ++i) {
    const std::string at = std::to_string(i * 1000);
    a += "SUPPORT\n    CO-ORDS " + at + " 0 0 100\n    SKEY 01HG\n    DIRECTION DOWN\n";
    b += "SUPPORT\n    CO-ORDS " + at + " 0 0 100\n    SKEY 01HG\n    DIRECTION EAST\n";
  }
  a += "MESSAGE-ROUND\n    CO-ORDS 0 0 0\n    TEXT SEE NOTE\n";
  EXPECT_EQ(Compared(a, b, {{{4, "the support stands as the pipe says"}, {13, "no model object carries it"}}, {}, {}, {}}),
            "changed: 3 SUPPORT (DIRECTION DOWN written as EAST: the support stands as the pipe says; first at a.pcf:1)\n"
            "lost: 1 MESSAGE-ROUND (no model object carries it; first at a.pcf:13)\n");
}

// Matching does not depend on the order: each record finds its own.
// A line the record has not says why at the record's line, negative; a
// reason for a record and a label, or for a label anywhere, says it first.
TEST(PcfCompare, ALineTheRecordHasNotSaysItsReason) {
  const std::string a = std::string(kHeader) + Elbow("152.40 152.40 0.00", "");  // the elbow at line 5
  const std::string b = std::string(kHeader) + Elbow("152.40 152.40 0.00", "    ANGLE 9000\n    ITEM-CODE E-1\n    UCI 7\n");
  pcfimport::Reasons reasons;
  reasons.at_line[-5] = "the record's own";
  reasons.added_lines["ANGLE"] = "every elbow's";
  reasons.added_line_at[{5, "ITEM-CODE"}] = "this elbow's";
  EXPECT_EQ(Compared(a, b, reasons),
            "kept: 1 UNITS-BORE\nkept: 1 PIPELINE-REFERENCE\n"
            "changed: 1 ELBOW (ANGLE 9000 added: every elbow's; ITEM-CODE E-1 added: this elbow's; UCI 7 added: the "
            "record's own; first at a.pcf:5)\n");
}

TEST(PcfCompare, RecordsInAnotherOrderAreKept) {
  // The first pipe ends where the second begins, so a match by one shared point would pair them
  // wrongly; both ends have to agree.
  const std::string p1 = "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 9 0 0 50\n", p2 = "PIPE\n    END-POINT 9 0 0 50\n    END-POINT 20 0 0 50\n";
  const std::string items = "MATERIALS\nITEM-CODE A\n    DESCRIPTION X\nITEM-CODE B\n";
  // The items change places too, and DESCRIPTION X has to go with its ITEM-CODE A to be kept.
  EXPECT_EQ(Compared(p1 + p2 + items, p2 + p1 + "MATERIALS\nITEM-CODE B\nITEM-CODE A\n    DESCRIPTION X\n"),
            "kept: 2 PIPE\nkept: 1 MATERIALS\nkept: 2 ITEM-CODE\n");
}

TEST(PcfCompare, PointTolerancesFollowTheDecimals) {
  // The tolerance is half the last decimal of each number, added: 0.005 + 0.005 for two decimals
  // each, 0.005 + 0.00005 for two and four, 0.00005 + 0.5 for four and none.
  EXPECT_NEAR(pcfimport::PointTolerance(2, 2), 0.01, 1e-8);
  EXPECT_NEAR(pcfimport::PointTolerance(2, 4), 0.00505, 1e-8);
  EXPECT_NEAR(pcfimport::PointTolerance(4, 0), 0.50005, 1e-8);
}

}  // namespace
