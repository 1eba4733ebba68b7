// PCFs in the shapes other writers give them, written by hand for these
// tests (tests/fixtures/foreign/reader_*.pcf): every record and line of the
// vocabulary is read, nothing is passed over, and the lint names only what
// it should, as notes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pcfread/pcf_lint.h"
#include "pcfread/pcf_reader.h"
#include "vocabulary/vocabulary.h"

using namespace pcfread;

namespace {

// Fixture names are appended directly, so the closing slash has to stay.
const std::string kForeign = PCFGEN_FIXTURES "/foreign/";

// Drives the whole-reading and vocabulary tests. The lint test has its own table, so a fixture
// added here needs a case there as well.
const char* const kFixtures[] = {
    "reader_records.pcf",      "reader_attributes.pcf",  "reader_margin_header.pcf", "reader_no_materials.pcf",
    "reader_messages.pcf",     "reader_inch_line.pcf",   "reader_windows1252.pcf",
};

// A refused file is a non-fatal failure: the caller carries on with an empty document.
PcfDocument Whole(const std::string& name) {
  PcfResult read = ReadPcfFileWhole(kForeign + name);
  if (const auto* e = std::get_if<PcfError>(&read)) {
    ADD_FAILURE() << e->Render();
    return {};
  }
  return std::get<PcfDocument>(std::move(read));
}

std::vector<std::string> Lint(const std::string& name, bool strict = false) {
  LintOptions options;
  options.strict = strict;
  std::vector<std::string> lines;
  for (PcfError e : LintPcfFile(kForeign + name, options).findings) {
    // The bare name replaces the path in the copy, so the expected lines do not depend on where
    // the fixtures lie.
    e.file = name;
    lines.push_back(e.Render());
  }
  return lines;
}

// Nothing is passed over: every line is read into a record.
TEST(ForeignPcf, EveryFixtureIsReadWhole) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const PcfDocument doc = Whole(name);
    EXPECT_TRUE(doc.skipped.empty());
    // An empty document has nothing skipped either, so the check above proves something only
    // together with this one.
    EXPECT_FALSE(doc.records.empty());
  }
  // Counted by hand: 66 in the first line, 2 in the second.
  EXPECT_EQ(Whole("reader_records.pcf").component_count, 68);
}

// The keywords of the vocabulary, each in its own or its other spelling, a
// member of each family, and the attribute lines other writers write.
TEST(ForeignPcf, TheFixturesHoldEveryRecordAndLineOfTheVocabulary) {
  // Gathered over all the fixtures together: a term has to turn up in just one of them.
  std::set<std::string> keywords, labels;
  for (const char* name : kFixtures)
    for (const Record& r : Whole(name).records) {
      keywords.insert(r.keyword);
      for (const AttributeLine& line : r.lines) labels.insert(line.label);
    }
  for (const vocabulary::Term& t : vocabulary::AllTerms()) {
    if (t.keyword.empty()) continue;
    SCOPED_TRACE(t.keyword);
    // Tested before the kind, so a family is met by a record keyword or a line label alike. The
    // longer-than test leaves out the bare prefix: COMPONENT-ATTRIBUTE would be met by
    // COMPONENT-ATTRIBUTE1 but not by itself.
    if (t.prefix) {
      const bool member = std::any_of(keywords.begin(), keywords.end(), [&](const std::string& k) {
                            return k.size() > t.keyword.size() && k.compare(0, t.keyword.size(), t.keyword) == 0;
                          }) ||
                          std::any_of(labels.begin(), labels.end(), [&](const std::string& l) {
                            return l.size() > t.keyword.size() && l.compare(0, t.keyword.size(), t.keyword) == 0;
                          });
      EXPECT_TRUE(member);
    } else if (t.kind == vocabulary::RecordKind::Attribute) {
      EXPECT_EQ(labels.count(std::string(t.keyword)), 1u);
    } else {
      // Either spelling will do, as a fixture may use the other one.
      EXPECT_TRUE(keywords.count(std::string(t.keyword)) || keywords.count(std::string(t.also)));
    }
  }
  // Named in full because one member is enough to satisfy a family above; here both a one-digit
  // and a two-digit number must be present.
  for (const char* label : {"COMPONENT-ATTRIBUTE1", "COMPONENT-ATTRIBUTE10", "MATERIAL-GRADE", "ATTRIBUTE1"})
    EXPECT_EQ(labels.count(label), 1u) << label;
}

// What the lint says of each, worked out by hand; notes only, so each
// passes, and a strict lint (for pcfgen's own writers) fails each note.
TEST(ForeignPcf, TheLintNamesWhatIsForeignAsNotes) {
  // The findings are compared as whole lists, so their order and number count, and an empty list
  // means that the lint says nothing at all.
  const struct {
    const char* file;
    std::vector<std::string> findings;
  } cases[] = {
      {"reader_records.pcf", {}},
      {"reader_attributes.pcf", {}},
      {"reader_inch_line.pcf", {}},
      {"reader_margin_header.pcf",
       {"reader_margin_header.pcf:2: note: header line PROJECT-IDENTIFIER misplaced at the left margin; read as a "
        "header record, as no PIPELINE-REFERENCE comes before it",
        "reader_margin_header.pcf:6: note: header line DATE-MDY misplaced at the left margin; read as a line of "
        "PIPELINE-REFERENCE 80-ST-3001",
        "reader_margin_header.pcf:7: note: header line REVISION misplaced at the left margin; read as a line of "
        "PIPELINE-REFERENCE 80-ST-3001",
        "reader_margin_header.pcf:8: note: header line AREA misplaced at the left margin; read as a line of "
        "PIPELINE-REFERENCE 80-ST-3001",
        "reader_margin_header.pcf:9: note: header line PIPING-SPEC misplaced at the left margin; read as a line of "
        "PIPELINE-REFERENCE 80-ST-3001"}},
      {"reader_no_materials.pcf",
       {"reader_no_materials.pcf:5: note: FLANGE: ITEM-CODE 10001 and those of 3 more components are listed "
        "nowhere: the file has no MATERIALS section"}},
      {"reader_messages.pcf",
       {"reader_messages.pcf:5: note: MESSAGE-SQUARE without CO-ORDS, read as the message of the PIPE after it",
        "reader_messages.pcf:10: note: MESSAGE-ROUND without CO-ORDS, read as the message of the VALVE after it",
        "reader_messages.pcf:12: note: MESSAGE-TRIANGLE without CO-ORDS, read as the message of the VALVE after "
        "it"}},
      {"reader_windows1252.pcf",
       {"reader_windows1252.pcf:4: note: text that is not valid UTF-8, read as Windows-1252: 7 lines, the first "
        "here"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Lint(c.file), c.findings);
    std::vector<std::string> strict;
    // The strict lines are derived from the notes: the 7 characters of " note: " become one space,
    // so "x.pcf:2: note: header" turns into "x.pcf:2: header". Each expected finding must contain
    // that text, since replace throws when find returns npos.
    for (std::string f : c.findings) strict.push_back(f.replace(f.find(" note: "), 7, " "));
    EXPECT_EQ(Lint(c.file, true), strict);
  }
}

// How the reader keeps what other writers write: the header at the margin,
// design data, Windows-1252 text, supports of bore 0.
TEST(ForeignPcf, WhatOtherWritersWriteIsKept) {
  const PcfDocument margin = Whole("reader_margin_header.pcf");
  const Record* pipeline = nullptr;
  for (const Record& r : margin.records)
    if (r.keyword == "PIPELINE-REFERENCE") pipeline = &r;
  // Stops the test before the null pointer is followed.
  ASSERT_NE(pipeline, nullptr);
  // The lint reports DATE-MDY and PIPING-SPEC as misplaced but not FLUID, so these checks show
  // margin lines and ordinary ones ending up in the same record.
  EXPECT_EQ(AttributeValue(*pipeline, "DATE-MDY"), "12/31/2026");
  EXPECT_EQ(AttributeValue(*pipeline, "PIPING-SPEC"), "B2");
  EXPECT_EQ(AttributeValue(*pipeline, "FLUID"), "STEAM");
  EXPECT_EQ(margin.records[1].keyword, "PROJECT-IDENTIFIER");
  EXPECT_EQ(margin.records[1].kind, RecordKind::Header);

  const PcfDocument attributes = Whole("reader_attributes.pcf");
  const Record& flange = attributes.records[5];
  // Guards the fixed index: if the fixture gains or loses a record before the flange, the test
  // stops here rather than checking another component's attributes.
  ASSERT_EQ(flange.keyword, "FLANGE");
  EXPECT_EQ(AttributeValue(flange, "UID"), "6F1A02C4-0001");
  EXPECT_EQ(AttributeValue(flange, "MATERIAL-IDENTIFIER"), "1");
  EXPECT_EQ(AttributeValue(flange, "WEIGHT"), "5.4");
  EXPECT_EQ(AttributeValue(flange, "COMPONENT-ATTRIBUTE1"), "700 KPA");
  EXPECT_EQ(AttributeValue(flange, "COMPONENT-ATTRIBUTE10"), "LAST");
  // The empty value shows that MATERIAL-IDENTIFIER is kept under its own label and not passed off
  // as an ITEM-CODE.
  EXPECT_EQ(AttributeValue(flange, "ITEM-CODE"), "");

  const PcfDocument text = Whole("reader_windows1252.pcf");
  // The pipeline name is converted too, not only the attribute text: Windows-1252 C4 is U+00C4, in
  // UTF-8 the bytes C3 84.
  EXPECT_EQ(text.pipelines, std::vector<std::string>{"50-W\xC3\x84SSER-7001"});
  // The literal is split before the C because a hex escape takes in every hex digit after it:
  // "\xB0C" would be read as one escape. The A of the next description is split off for the same
  // reason.
  EXPECT_EQ(AttributeValue(text.records[4], "ITEM-DESCRIPTION"), "ROHR 50 \xE2\x80\x93 ST37, MAX 120\xC2\xB0"
                                                                  "C");
  EXPECT_EQ(AttributeValue(text.records[5], "ITEM-DESCRIPTION"),
            "\xE2\x80\x9C"
            "ABSPERRSCHIEBER\xE2\x80\x9D DN50 \xE2\x82\xAC 12");

  for (const char* name : {"reader_records.pcf", "reader_inch_line.pcf", "reader_no_materials.pcf"}) {
    SCOPED_TRACE(name);
    int supports = 0;
    // Whole returns by value, and the loop's binding to its records member keeps that document
    // alive until the loop ends.
    for (const Record& r : Whole(name).records) {
      if (r.keyword != "SUPPORT") continue;
      ++supports;
      // Must hold before points[0] is read; on failure it ends the whole test, so later fixtures
      // go unchecked.
      ASSERT_EQ(r.points.size(), 1u);
      EXPECT_EQ(r.points[0].kind, PointKind::CoOrds);
      // A bore of 0 is kept as a size and the point is not dropped. Zero is exact in floating
      // point, so no tolerance is needed.
      EXPECT_EQ(r.points[0].size, 0.0);
    }
    // Without this count a fixture whose support was lost would pass, as the checks in the loop
    // would never run.
    EXPECT_EQ(supports, 1);
  }
}

}  // namespace
