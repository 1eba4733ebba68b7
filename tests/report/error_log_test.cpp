// The error log read by its layout: headings with their lines, summaries.
#include <gtest/gtest.h>

#include "report/error_log.h"

namespace report {
namespace {

TEST(LogEntries, HeadingsAndSummariesInLogOrder) {
  const std::string log =
      "ISOGEN Error Log File \n"
      "Time: 04/01/2027 05:03:44\n"
      "\n"
      "[The attribute value could not be resolved. For : COMPONENT-ATTRIBUTE1]\n"
      "\n"
      "[ISO-BoltMapping]\n"
      "The ISOBoltMapping table has no bolt for WELD-BW OR WELD of nominal size DN100.  \r\n"
      "Another line of the block\n"
      "\n"
      "[These components could not be written to the PCF file:]\n"
      "RED-1 OR REDC (no SKEY)\n";
  const auto entries = ReadLogEntries(log);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].heading, "The attribute value could not be resolved.");
  EXPECT_EQ(entries[0].text, "COMPONENT-ATTRIBUTE1");
  EXPECT_EQ(entries[0].line, 4);
  EXPECT_EQ(entries[1].heading, "ISO-BoltMapping");
  // The two blanks and the carriage return at the line's end are cut off.
  EXPECT_EQ(entries[1].text, "The ISOBoltMapping table has no bolt for WELD-BW OR WELD of nominal size DN100.");
  EXPECT_EQ(entries[1].line, 7);
  EXPECT_EQ(entries[2].text, "Another line of the block");
  EXPECT_EQ(entries[3].heading, "These components could not be written to the PCF file:");
  EXPECT_EQ(entries[3].text, "RED-1 OR REDC (no SKEY)");
}

// A heading with "For :" is complete in itself and opens no block, so the line below it is
// dropped.
TEST(LogEntries, ALineAfterASummaryBelongsToNoBlock) {
  const auto entries = ReadLogEntries("[Message For : X]\nstray line\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "X");
  EXPECT_TRUE(ReadLogEntries("").empty());
  EXPECT_TRUE(ReadLogEntries("ISOGEN Error Log File\nTime: now\n").empty());
}

}  // namespace
}  // namespace report
