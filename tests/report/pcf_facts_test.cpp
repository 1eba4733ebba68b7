// What the report says of a PCF: components with their lines, ids and the
// sketch's numbers, pipelines with their headers and tables.
#include <gtest/gtest.h>

#include "report/pcf_facts.h"

namespace report {
namespace {

// The expected line numbers in the tests below refer to the numbers at the right. A line added or
// removed here shifts the ones after it.
constexpr const char* kPcf =
    "ISOGEN-FILES ISOGEN.FLS\n"          // 1
    "UNITS-BORE MM\n"                    // 2
    "UNITS-CO-ORDS MM\n"                 // 3
    "PIPELINE-REFERENCE L-1\n"           // 4
    "    PIPING-SPEC A1A\n"              // 5
    "    DATE-DMY 01/02/2027\n"          // 6
    "PIPE\n"                             // 7
    "    END-POINT 0 0 0 100\n"          // 8
    "    END-POINT 1000 0 0 100\n"       // 9
    "    ITEM-CODE P-100\n"              // 10
    "    NAME PIPE-1  \n"                // 11
    "\n"                                 // 12
    "WELD\n"                             // 13
    "    END-POINT 1000 0 0 100\n"       // 14
    "    END-POINT 1000 0 0 100\n"       // 15
    "ELBOW\n"                            // 16
    "    END-POINT 1000 0 0 100\n"       // 17
    "    END-POINT 1152.4 152.4 0 100\n" // 18
    "    CENTRE-POINT 1152.4 0 0\n"      // 19
    "    ITEM-CODE E-100\n"              // 20
    "    COMPONENT-IDENTIFIER EL-1\n"    // 21
    "PIPELINE-REFERENCE L-2\n"           // 22
    "SUPPORT\n"                          // 23
    "    CO-ORDS 0 0 0 50\n"             // 24
    "    TAG PS-1\n"                     // 25
    "MATERIALS\n"                        // 26
    "ITEM-CODE P-100\n"                  // 27
    "    DESCRIPTION PIPE 100\n"         // 28
    "ITEM-CODE E-100\n"                  // 29
    "    DESCRIPTION ELBOW 100\n";       // 30

// Balloons are the item numbers of the bill: P-100 is row 1 and E-100 row 2. The weld and the
// support carry no ITEM-CODE and get 0. A component without a name or identifier is called by its
// keyword and first line, and a weld without a number is numbered W1.
TEST(PcfFacts, ComponentsWithTheirLinesIdsAndNumbers) {
  const PcfFacts facts = ReadFacts(kPcf, "t.pcf");
  EXPECT_EQ(facts.line_count, 30);
  ASSERT_EQ(facts.components.size(), 4u);
  const struct {
    const char* id;
    int first, last, pipeline, balloon;
    const char* weld;
  } expected[] = {
      {"PIPE-1", 7, 11, 0, 1, ""},  // the blank line after it is no line of its
      {"WELD at line 13", 13, 15, 0, 0, "W1"},
      {"EL-1", 16, 21, 0, 2, ""},
      {"PS-1", 23, 25, 1, 0, ""},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].id);
    const ComponentFacts& c = facts.components[i];
    EXPECT_EQ(c.id, expected[i].id);
    EXPECT_EQ(c.first_line, expected[i].first);
    EXPECT_EQ(c.last_line, expected[i].last);
    EXPECT_EQ(c.pipeline, expected[i].pipeline);
    EXPECT_EQ(c.balloon, expected[i].balloon);
    EXPECT_EQ(c.weld, expected[i].weld);
  }
  EXPECT_EQ(facts.ComponentAt(9), 0);
  EXPECT_EQ(facts.ComponentAt(12), -1);
  EXPECT_EQ(facts.ComponentAt(21), 2);
  EXPECT_EQ(facts.ComponentAt(4), -1);
  EXPECT_EQ(facts.ComponentAt(30), -1);
  EXPECT_EQ(facts.ComponentWithId("EL-1"), 2);
  EXPECT_EQ(facts.ComponentWithId("nothing"), -1);
}

// The header holds the attributes indented under PIPELINE-REFERENCE, in file order; the reference
// itself becomes the name. The UNITS lines stand before the first pipeline and are kept for the
// file as a whole.
TEST(PcfFacts, PipelinesWithHeadersUnitsAndTables) {
  const PcfFacts facts = ReadFacts(kPcf, "t.pcf");
  ASSERT_EQ(facts.pipelines.size(), 2u);
  const PipelineFacts& l1 = facts.pipelines[0];
  EXPECT_EQ(l1.name, "L-1");
  EXPECT_EQ(l1.line, 4);
  ASSERT_EQ(l1.header.size(), 2u);
  EXPECT_EQ(l1.header[0], (std::pair<std::string, std::string>("PIPING-SPEC", "A1A")));
  EXPECT_EQ(l1.header[1], (std::pair<std::string, std::string>("DATE-DMY", "01/02/2027")));
  // These are indexes into the components of the whole file, not of the pipeline. The support,
  // index 3, falls under L-2.
  EXPECT_EQ(l1.components, (std::vector<std::size_t>{0, 1, 2}));
  ASSERT_EQ(l1.bom.size(), 2u);
  EXPECT_EQ(l1.bom[0].code, "P-100");
  EXPECT_EQ(l1.bom[0].description, "PIPE 100");
  EXPECT_EQ(l1.bom[0].quantity, 1);
  // The length comes from the end points, 0 to 1000 along x.
  EXPECT_DOUBLE_EQ(l1.bom[0].pipe_length, 1000);
  EXPECT_EQ(l1.bom[1].code, "E-100");
  // The elbow has a row in the bill but is no cut piece; its entry would otherwise make this two.
  ASSERT_EQ(l1.cut_list.size(), 1u);
  EXPECT_EQ(l1.cut_list[0].item, 1);
  EXPECT_EQ(l1.cut_list[0].bore, "100");
  EXPECT_DOUBLE_EQ(l1.cut_list[0].length, 1000);
  EXPECT_EQ(facts.pipelines[1].name, "L-2");
  EXPECT_TRUE(facts.pipelines[1].cut_list.empty());
  const std::vector<std::pair<std::string, std::string>> units{{"UNITS-BORE", "MM"}, {"UNITS-CO-ORDS", "MM"}};
  EXPECT_EQ(facts.units, units);
}

TEST(PcfFacts, ComponentsBeforeAnyPipelineAndADamagedFile) {
  const PcfFacts facts = ReadFacts("UNITS-CO-ORDS MM\nPIPE\n    END-POINT 0 0 0\n    END-POINT x y z\nVALVE", "t.pcf");
  ASSERT_EQ(facts.pipelines.size(), 1u);
  EXPECT_EQ(facts.pipelines[0].name, "");
  ASSERT_EQ(facts.components.size(), 2u);
  EXPECT_EQ(facts.components[0].last_line, 4);
  EXPECT_EQ(facts.components[1].first_line, 5);
  EXPECT_EQ(facts.components[1].last_line, 5);
  // Damage is recorded among the problems while the components are kept.
  EXPECT_FALSE(facts.reading.problems.empty());
}

}  // namespace
}  // namespace report
