// Problems by kind: the lint's by the message, the log's by heading, each
// at its component where one is named.
#include <gtest/gtest.h>

#include "pcfread/pcf_lint.h"
#include "report/problems.h"

namespace report {
namespace {

// The first pipe has a point without a bore, the second starts at x 500 while the first ends at
// 100, and the last keyword is unknown. Each of these gives one finding, and the tests rely on the
// line numbers at the right.
constexpr const char* kPcf =
    "UNITS-BORE MM\n"            // 1
    "UNITS-CO-ORDS MM\n"         // 2
    "PIPELINE-REFERENCE L-1\n"   // 3
    "PIPE\n"                     // 4
    "    END-POINT 0 0 0\n"      // 5
    "    END-POINT 100 0 0 50\n" // 6
    "    NAME P-1\n"             // 7
    "PIPE\n"                     // 8
    "    END-POINT 500 0 0 50\n" // 9
    "    END-POINT 600 0 0 50\n" // 10
    "    NAME P-2\n"             // 11
    "FROBNICATE\n";              // 12

// The pointer refers into the vector passed in, so it holds as long as that vector is alive and
// unchanged. It is null when no group has the kind.
const ProblemGroup* Find(const std::vector<ProblemGroup>& groups, const std::string& kind) {
  for (const auto& g : groups)
    if (g.kind == kind) return &g;
  return nullptr;
}

TEST(PcfProblems, GroupedByKindAtTheirComponentsNotesApart) {
  const PcfFacts facts = ReadFacts(kPcf, "t.pcf");
  const auto lint = pcfread::LintPcfText(kPcf, "t.pcf", {});
  const auto groups = GroupPcfProblems(lint.findings, facts);
  const struct {
    const char* kind;
    int line;
    int component;
    bool note;
  } expected[] = {
      {"Point lines without a bore", 4, 0, false},
      {"Ends that do not meet", 8, 1, false},
      {"Unknown keywords", 12, -1, true},  // a note: the record is passed over
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.kind);
    const ProblemGroup* g = Find(groups, e.kind);
    // Stops the test here, as the lines below go through the pointer.
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->from_log);
    EXPECT_EQ(g->notes, e.note);
    EXPECT_FALSE(g->fix.empty());
    ASSERT_EQ(g->items.size(), 1u);
    EXPECT_EQ(g->items[0].line, e.line);
    EXPECT_EQ(g->items[0].component, e.component);
  }
  EXPECT_EQ(groups.front().kind, "Point lines without a bore");  // in the order of their first line
}

TEST(PcfProblems, AMessageOfNoKnownKindIsStillListed) {
  const PcfFacts facts = ReadFacts(kPcf, "t.pcf");
  const auto groups = GroupPcfProblems({{"t.pcf", 9, "something new", pcfread::Severity::Problem}}, facts);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].kind, "Other problems");
  EXPECT_EQ(groups[0].items[0].component, 1);
}

TEST(LogProblems, ByHeadingWithRepeatsCountedAndIdsLinked) {
  const PcfFacts facts = ReadFacts(kPcf, "t.pcf");
  const std::vector<LogEntry> entries{
      {"The attribute value could not be resolved.", "COMPONENT-ATTRIBUTE1", 4},
      {"The attribute value could not be resolved.", "COMPONENT-ATTRIBUTE2", 6},
      {"The attribute value could not be resolved.", "COMPONENT-ATTRIBUTE1", 8},
      {"These components could not be written to the PCF file:", "P-2 OR PIPE (no route)", 11},
      {"These components could not be written to the PCF file:", "P-2 OR PIPE (no route)", 12},
      {"Some heading of a project's own catalog", "P-1", 14},
  };
  const auto groups = GroupLogEntries(entries, facts);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_TRUE(groups[0].from_log);
  EXPECT_NE(groups[0].fix.find("ISOAttributeMapping"), std::string::npos);
  ASSERT_EQ(groups[0].items.size(), 2u);
  EXPECT_EQ(groups[0].items[0].text, "COMPONENT-ATTRIBUTE1");
  EXPECT_EQ(groups[0].items[0].count, 2u);
  EXPECT_EQ(groups[0].items[0].line, 4);
  EXPECT_EQ(groups[0].items[1].count, 1u);
  // Entries about a component stay one each, linked to it.
  ASSERT_EQ(groups[1].items.size(), 2u);
  // The id is the part before " OR ", here P-2, the second component.
  EXPECT_EQ(groups[1].items[0].component, 1);
  // A text that is nothing but an id is linked too, even under a heading that is not known. Such a
  // group still gets advice, which names pcfgen check.
  EXPECT_EQ(groups[2].items[0].component, 0);
  EXPECT_NE(groups[2].fix.find("pcfgen check"), std::string::npos);
}

}  // namespace
}  // namespace report
