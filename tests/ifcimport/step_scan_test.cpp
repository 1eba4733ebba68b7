// The STEP scan: instances, types and references of a file, and what is not
// a STEP file named with its line.
#include "ifcimport/step_scan.h"

#include <gtest/gtest.h>

#include "ifc_text.h"

namespace {

using namespace ifcimport;

// The first instance holds the traps: the semicolon in 'a;b' must not end the statement, and the
// doubled quote in 'it''s' must not end the string. With #9 sitting in a comment, four instances
// remain: #1, #2, #3 and #10.
TEST(StepScan, CutsTheDataSectionIntoInstances) {
  const std::string text = ifc_test::Ifc(
      "#1=IFCPROJECT('a;b',$,'it''s',$,$,$,$,$,#2);\n/* #9 is no instance */\n#2 = IFCUNITASSIGNMENT ( ( #3 ) ) ;\n"
      "#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#10=(IFCA()IFCB());\n");
  const auto scanned = ScanStep(text);
  // The message is streamed only when the assertion fails, so std::get<StepError> is not reached
  // on a good scan, where it would throw.
  ASSERT_TRUE(std::holds_alternative<StepFile>(scanned)) << std::get<StepError>(scanned).message;
  const StepFile& file = std::get<StepFile>(scanned);
  EXPECT_EQ(file.schemas, std::vector<std::string>{"IFC4"});
  ASSERT_EQ(file.instances.size(), 4u);
  EXPECT_EQ(file.TypeOf(file.instances[0]), "IFCPROJECT");
  EXPECT_EQ(file.TypeOf(file.instances[1]), "IFCUNITASSIGNMENT");
  EXPECT_EQ(file.TypeOf(file.instances[3]), "");  // complex
  ASSERT_NE(file.Find(3), nullptr);
  EXPECT_EQ(file.Find(3)->id, 3);
  // Find goes by instance number, not position: four instances were read, but none is numbered 4.
  EXPECT_EQ(file.Find(4), nullptr);
  std::vector<long long> refs;
  ForEachReference(text, file.instances[0], [&](long long id) { refs.push_back(id); });
  EXPECT_EQ(refs, std::vector<long long>{2});  // not the '#' in a string
}

TEST(StepScan, LeftOutReferencesLeaveTheirListsOrBecomeUnset) {
  const std::string text = ifc_test::Ifc(
      "#1=IFCRELNESTS('g',#5,$,$,#2,(#3, #4,#9));\n#2=IFCPIPESEGMENT('x',$,$,$,$,$,$,$,$);\n"
      "#3=IFCDISTRIBUTIONPORT('y');\n#4=IFCDISTRIBUTIONPORT('z');\n#5=IFCOWNERHISTORY($);\n");
  const auto scanned = ScanStep(text);
  ASSERT_TRUE(std::holds_alternative<StepFile>(scanned));
  const StepFile& file = std::get<StepFile>(scanned);
  // The flags follow the order of the instances, so #3 and #5 go. As an attribute of its own, #5
  // becomes $, which keeps the later attributes in their places. In the list #3 goes with its
  // comma, and so does #9, which no instance defines, leaving "( #4)" with the blank that stood
  // before #4.
  const std::string kept = KeptText(text, file, {true, true, false, true, false}, "HEAD;\n");
  EXPECT_EQ(kept,
            "HEAD;\nDATA;\n#1=IFCRELNESTS('g',$,$,$,#2,( #4));\n#2=IFCPIPESEGMENT('x',$,$,$,$,$,$,$,$);\n"
            "#4=IFCDISTRIBUTIONPORT('z');\nENDSEC;\nEND-ISO-10303-21;\n");
}

TEST(StepScan, WhatIsNoStepFileIsNamedWithItsLine) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "not an IFC file in STEP form: it does not begin with ISO-10303-21;"},
      {"PK\x03\x04 zip", "not an IFC file in STEP form: it does not begin with ISO-10303-21;"},
      {"ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n", "the file has no DATA section"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCX();\n", "the file ends without END-ISO-10303-21;"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCX('a);\nENDSEC;\n", "line 5: a string that is never closed"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n/* open\n#1=IFCX();\n", "line 5: a comment that is never closed"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCX()\n", "line 5: the statement is never ended by ';'"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nIFCX();\n",
       "line 5: expected an entity instance (#123=IFC...(...);), not \"IFCX()\""},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#=IFCX();\n", "line 5: '#' without an instance number"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#12345678901234567890=IFCX();\n",
       "line 5: an instance number too long to read"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1 IFCX();\n", "line 5: #1 without '='"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCX(a)b;\n", "line 5: #1 does not end with ')'"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCX();\n\n#1=IFCY();\nENDSEC;\nEND-ISO-10303-21;\n",
       "line 7: #1 is given a second time"},
      {"ISO-10303-21;\nDATA;\n", "line 2: a DATA section outside the sections"},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#7=IFCX(" + std::string(33, '(') + std::string(34, ')') + ";\n",
       "line 5: #7 nests its lists more than 32 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto scanned = ScanStep(c.text);
    // A failure here leaves the whole test, so the rows after it do not run.
    ASSERT_TRUE(std::holds_alternative<StepError>(scanned));
    EXPECT_EQ(std::get<StepError>(scanned).message, c.message);
  }
}

}  // namespace
