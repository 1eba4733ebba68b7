// The PCF reader read whole, as sketchrun and import-pcf read: what it
// cannot use it passes over with a note and counts, and it refuses only a
// text that is no PCF.
#include "pcfread/pcf_reader.h"

#include "pcfread/pcf_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace pcfread;

namespace {

const std::string kHeader = "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE MM\nUNITS-CO-ORDS MM\nPIPELINE-REFERENCE L-1\n";

std::string Pipe(const std::string& from, const std::string& to) {
  return "PIPE\n    END-POINT " + from + " 50\n    END-POINT " + to + " 50\n";
}

PcfDocument Whole(const std::string& text) {
  PcfResult read = ReadPcfWhole(text, "t.pcf");
  if (const auto* e = std::get_if<PcfError>(&read)) {
    ADD_FAILURE() << e->Render();
    return {};
  }
  return std::get<PcfDocument>(std::move(read));
}

std::vector<std::string> Rendered(const std::vector<PcfError>& notes) {
  std::vector<std::string> out;
  for (const PcfError& e : notes) out.push_back(e.Render());
  return out;
}

std::vector<std::string> Rendered(const std::vector<Skipped>& skipped) {
  std::vector<std::string> out;
  for (const Skipped& s : skipped) out.push_back(s.Render());
  return out;
}

std::vector<std::string> Keywords(const PcfDocument& doc) {
  std::vector<std::string> out;
  for (const Record& r : doc.records) out.push_back(r.keyword);
  return out;
}

// Each line or record it cannot use is passed over, the rest read; the
// problems become notes, in line order, and the skipped are counted by
// keyword (or line label) and reason.
TEST(PcfReadWhole, PassesOverWhatItCannotUseAndCountsIt) {
  const std::string text = "    CO-ORDS 0 0 0\n" + kHeader + "    CO-ORDS 1 2 3\n" + Pipe("0 0 0", "10 0 0") +
                           "FLANGE-SPECTACLE\n    END-POINT 10 0 0 50\n    SKEY FS\n" +
                           "PIPE\n    END-POINT 10 0 0 50\n    END-POINT 20 x 0 50\n    END-POINT 20 0 0 50\n" +
                           "FLANGE-SPECTACLE\n" + Pipe("20 0 0", "30 0 0") + "ELBOW\n    END-POINT 1 2\n";
  const PcfDocument doc = Whole(text);
  EXPECT_EQ(Keywords(doc), (std::vector<std::string>{"ISOGEN-FILES", "UNITS-BORE", "UNITS-CO-ORDS",
                                                       "PIPELINE-REFERENCE", "PIPE", "PIPE"}));
  EXPECT_EQ(doc.component_count, 2);
  EXPECT_EQ(Rendered(doc.notes),
            (std::vector<std::string>{
                "t.pcf:1: note: indented line before the first keyword",
                "t.pcf:6: note: CO-ORDS line in PIPELINE-REFERENCE, which has no points",
                "t.pcf:10: note: unknown keyword \"FLANGE-SPECTACLE\": the record is not read",
                "t.pcf:15: note: malformed END-POINT line: expected three numbers, found \"x\"",
                "t.pcf:17: note: unknown keyword \"FLANGE-SPECTACLE\": the record is not read",
                "t.pcf:22: note: malformed END-POINT line: expected three numbers, found \"\"",
            }));
  EXPECT_EQ(Rendered(doc.skipped),
            (std::vector<std::string>{
                "1 indented line not read, at line 1: before the first keyword",
                "1 CO-ORDS line not read, at line 6: in PIPELINE-REFERENCE, which has no points",
                "2 FLANGE-SPECTACLE records not read, the first at line 10: a keyword the reader does not know",
                "1 PIPE record not read, at line 13: a point line that could not be read",
                "1 ELBOW record not read, at line 21: a point line that could not be read",
            }));
}

TEST(PcfReadWhole, SkippedRecordsAreCountedByKeywordAndReason) {
  const PcfDocument doc = Whole(kHeader + "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 1 y 0 50\n" +
                                "ELBOW\n    END-POINT 1 2\n    CENTRE-POINT 1 2\n" + "GIZMO\nGIZMO\n");
  ASSERT_EQ(doc.skipped.size(), 3u);
  EXPECT_EQ(doc.skipped[0].what, "PIPE");
  EXPECT_TRUE(doc.skipped[0].records);
  EXPECT_EQ(doc.skipped[0].count, 1u);
  EXPECT_EQ(doc.skipped[0].first_line, 5);
  EXPECT_EQ(doc.skipped[1].what, "ELBOW");
  EXPECT_EQ(doc.skipped[1].count, 1u) << "a record with two bad lines is one record";
  EXPECT_EQ(doc.skipped[2].what, "GIZMO");
  EXPECT_EQ(doc.skipped[2].count, 2u);
  EXPECT_EQ(doc.skipped[2].why, "a keyword the reader does not know");
  EXPECT_EQ(doc.component_count, 0);
}

// The reading that stops at the first problem is unchanged: an unknown
// keyword is one.
TEST(PcfReadWhole, TheReadingThatStopsStillStops) {
  std::istringstream in(kHeader + "GIZMO\n" + Pipe("0 0 0", "1 0 0"));
  const PcfResult read = ReadPcf(in, "t.pcf");
  ASSERT_TRUE(std::holds_alternative<PcfError>(read));
  EXPECT_EQ(std::get<PcfError>(read).Render(), "t.pcf:5: unknown keyword \"GIZMO\"");
}

TEST(PcfReadWhole, OnlyATextThatIsNoPcfIsRefused) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "t.pcf: the PCF file is empty (no records)"},
      {"\n  \r\n", "t.pcf: the PCF file is empty (no records)"},
      {"Dear reader,\nthis is a letter.\n", "t.pcf: no PCF records: no line begins with a PCF keyword"},
      {kHeader + std::string("PIPE\n\0\1", 7), "t.pcf:6: a NUL byte: a binary file, not a PCF"},
      // Its first problem hides every record.
      {"ISOGEN-FILES ISOGEN.FLS\rUNITS-BORE MM\r", "t.pcf:1: a line break of CR alone; PCF lines end in LF or CR LF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const PcfResult read = ReadPcfWhole(c.text, "t.pcf");
    ASSERT_TRUE(std::holds_alternative<PcfError>(read));
    EXPECT_EQ(std::get<PcfError>(read).Render(), c.error);
  }
  // A file of records it cannot use is still a PCF: a drawing of nothing.
  const PcfDocument doc = Whole("PIPE\n    END-POINT 0 0\n");
  EXPECT_TRUE(doc.records.empty());
  EXPECT_EQ(doc.skipped.size(), 1u);
}

TEST(PcfReadWhole, ALineOfCrAloneIsPassedOver) {
  const PcfDocument doc = Whole(kHeader + "PIPE\r    END-POINT 0 0 0 50\n" + Pipe("0 0 0", "1 0 0"));
  EXPECT_EQ(doc.component_count, 1);
  EXPECT_EQ(Rendered(doc.skipped),
            std::vector<std::string>{"1 line not read, at line 5: a line break of CR alone inside it"});
}

// Text from older writers, not valid UTF-8, is read as Windows-1252 and
// kept, with one note; the reading that stops reads it too.
TEST(PcfReadWhole, TextThatIsNotUtf8IsReadAsWindows1252) {
  const std::string text = kHeader + Pipe("0 0 0", "1 0 0") + "    ITEM-DESCRIPTION TUBE 3\xB0 \x96 A106\n" +
                           "    NAME P\xE9-1\n";
  const PcfDocument doc = Whole(text);
  ASSERT_EQ(doc.records.size(), 5u);
  EXPECT_EQ(AttributeValue(doc.records[4], "ITEM-DESCRIPTION"), "TUBE 3\xC2\xB0 \xE2\x80\x93 A106");
  EXPECT_EQ(AttributeValue(doc.records[4], "NAME"), "P\xC3\xA9-1");
  EXPECT_EQ(Rendered(doc.notes),
            std::vector<std::string>{
                "t.pcf:8: note: text that is not valid UTF-8, read as Windows-1252: 2 lines, the first here"});
  EXPECT_TRUE(doc.skipped.empty());

  std::istringstream in(text);
  const PcfResult stopping = ReadPcf(in, "t.pcf");
  ASSERT_TRUE(std::holds_alternative<PcfDocument>(stopping));
  EXPECT_EQ(Rendered(std::get<PcfDocument>(stopping).notes), Rendered(doc.notes));
  // Strictly, as pcfgen writes UTF-8, it is a problem.
  const auto strict = CheckPcfStrictly(text, std::get<PcfDocument>(stopping), "t.pcf");
  ASSERT_TRUE(strict.has_value());
  EXPECT_EQ(strict->Render(), "t.pcf:8: text that is not valid UTF-8, read as Windows-1252: 2 lines, the first here");
}

// Header lines some writers put at the margin are read into the pipeline
// header before them, or before any stand as header records of their own;
// a note says so each time.
TEST(PcfReadWhole, HeaderLinesAtTheMarginAreReadWithANote) {
  const std::string text =
      "ISOGEN-FILES ISOGEN.FLS\nPROJECT-IDENTIFIER PLANT-7\nUNITS-BORE MM\nUNITS-CO-ORDS MM\n"
      "PIPELINE-REFERENCE L-1\nDATE-MDY 12/31/2026\n    PIPING-SPEC A1\nREVISION 2\nCOMPONENT-ATTRIBUTE1 X\n" +
      Pipe("0 0 0", "1 0 0");
  const PcfDocument doc = Whole(text);
  EXPECT_EQ(Keywords(doc), (std::vector<std::string>{"ISOGEN-FILES", "PROJECT-IDENTIFIER", "UNITS-BORE",
                                                       "UNITS-CO-ORDS", "PIPELINE-REFERENCE", "PIPE"}));
  EXPECT_EQ(doc.records[1].kind, RecordKind::Header);
  EXPECT_EQ(doc.records[1].value, "PLANT-7");
  const Record& header = doc.records[4];
  EXPECT_EQ(AttributeValue(header, "DATE-MDY"), "12/31/2026");
  EXPECT_EQ(AttributeValue(header, "PIPING-SPEC"), "A1");
  EXPECT_EQ(AttributeValue(header, "REVISION"), "2");
  ASSERT_EQ(header.lines.size(), 3u);
  EXPECT_EQ(header.lines[0].line, 6);
  EXPECT_EQ(header.lines[2].label, "REVISION");
  EXPECT_EQ(Rendered(doc.notes),
            (std::vector<std::string>{
                "t.pcf:2: note: header line PROJECT-IDENTIFIER misplaced at the left margin; read as a header record, "
                "as no PIPELINE-REFERENCE comes before it",
                "t.pcf:6: note: header line DATE-MDY misplaced at the left margin; read as a line of "
                "PIPELINE-REFERENCE L-1",
                "t.pcf:8: note: header line REVISION misplaced at the left margin; read as a line of "
                "PIPELINE-REFERENCE L-1",
                // A component's line at the margin is no header line.
                "t.pcf:9: note: unknown keyword \"COMPONENT-ATTRIBUTE1\": the record is not read",
            }));
}

}  // namespace
