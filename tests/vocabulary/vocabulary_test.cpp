// The PCF vocabulary: every way into the table finds the row it should, and
// each row says what the reader, the checks and the run's dispatch read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vocabulary/vocabulary.h"

namespace {

using vocabulary::Family;
using vocabulary::Need;
using vocabulary::RecordKind;
using vocabulary::Term;
using vocabulary::Writer;

// Each row is looked up again through the keys it carries. Where the result is compared with `&t`,
// the lookup must return that very table entry; a different row with equal fields would fail.
TEST(Vocabulary, EveryRowIsFoundByEachOfItsKeys) {
  std::set<int> codes;
  for (const Term& t : vocabulary::AllTerms()) {
    SCOPED_TRACE(std::string(t.keyword) + " " + std::string(t.iso_type));
    // A row with code 0 has no type to look up. 0 is also what TypeCodeOfIsoType answers for an
    // unknown name, so it cannot serve as a real code.
    if (t.code != 0) {
      codes.insert(t.code);
      // Comparing addresses also keeps codes unique: if two rows shared a code, FindType could
      // return just one of them and the other row would fail here. The next line does the same for
      // ISO type names.
      EXPECT_EQ(vocabulary::FindType(t.code), &t);
      EXPECT_EQ(vocabulary::FindIsoType(t.iso_type), &t);
      EXPECT_EQ(vocabulary::TypeCodeOfIsoType(t.iso_type), t.code);
    }
    // Rows may lack a keyword and be reachable by code or ISO type alone. They must be skipped
    // before the lines below, because front() and back() on an empty string are undefined.
    if (t.keyword.empty()) continue;
    // A member of a family: any rest after a "-", else a number.
    const std::string member = std::string(t.keyword) + (t.keyword.back() == '-' ? "X" : "12");
    // The kind picks the lookup because the same text can stand in both worlds: ITEM-CODE is an
    // attribute line to FindAttributeLine and a section to FindKeyword.
    const bool line = t.kind == RecordKind::Attribute;
    // A family row is found through a made-up member, since its bare prefix finds nothing:
    // "MESSAGE-" is tried as "MESSAGE-X" and "COMPONENT-ATTRIBUTE" as "COMPONENT-ATTRIBUTE12". A
    // plain row such as "PIPE" is looked up as it stands.
    const Term* read = line       ? vocabulary::FindAttributeLine(t.prefix ? member : std::string(t.keyword))
                       : t.prefix ? vocabulary::FindKeywordFamily(member)
                                  : vocabulary::FindKeyword(t.keyword);
    // The result is dereferenced next, so a miss has to end the test here; the rows after it then
    // go unchecked until it is mended.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->keyword, t.keyword);
    // Several types may share a keyword, and a lookup by keyword can return one row. The others
    // need a result with the same keyword text, while the primary row must be the one returned.
    if (t.primary) {
      EXPECT_EQ(read, &t);
    }
    // A second spelling has to lead to this very row, so two rows cannot claim the same one.
    if (!t.also.empty()) {
      EXPECT_EQ(vocabulary::FindKeyword(t.also), &t);
    }
    // A keyword is written without blanks at its ends.
    EXPECT_NE(t.keyword.front(), ' ');
    EXPECT_NE(t.keyword.back(), ' ');
  }
  // The number of distinct non-zero codes in the table. Adding or removing a coded row means
  // changing this number too.
  EXPECT_EQ(codes.size(), 72u);
}

// Lookups neither fold case nor trim blanks. A miss is 0 from TypeCodeOfIsoType and a null pointer
// from the Find functions, so callers must test for it before reading a row.
TEST(Vocabulary, LookupsAreExact) {
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType("FLANGE"), 100);
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType("flange"), 0);
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType("FLANGE "), 0);
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType("Y-PIECE-FABRICATED"), 320);
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType("ANGLE_BEND"), 10);
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType(""), 0);
  EXPECT_EQ(vocabulary::TypeCodeOfIsoType("BEND"), 0) << "a keyword is no ISO type";
  EXPECT_EQ(vocabulary::FindType(0), nullptr);
  EXPECT_EQ(vocabulary::FindType(999), nullptr);

  // Near misses of several sorts: wrong case, a trailing blank, a blank where the keyword has none
  // (it is "VALVE-3WAY"), an ISO type name, a bare family prefix, a family member, and labels that
  // are attribute lines alone.
  for (const char* none : {"", "flange", "FLANGE ", "VALVE-3 WAY", "ANGLE_BEND", "MESSAGE-", "MESSAGE-SQUARE",
                           "FLANGE-SPECTACLE", "END-POSITION-", "UID", "WEIGHT", "PROJECT-IDENTIFIER"})
    EXPECT_EQ(vocabulary::FindKeyword(none), nullptr) << none;
  // Other writers' spelling of the four-ways, without the blank.
  ASSERT_NE(vocabulary::FindKeyword("VALVE-4WAY"), nullptr);
  // Two misses would compare equal as null pointers, which is why the lookup is first asserted to
  // succeed.
  EXPECT_EQ(vocabulary::FindKeyword("VALVE-4WAY"), vocabulary::FindKeyword("VALVE-4 WAY"));
  EXPECT_EQ(vocabulary::FindKeyword("INSTRUMENT-3WAY")->code, 131);
  EXPECT_EQ(vocabulary::FindKeyword("INSTRUMENT-4WAY")->code, 132);

  // The row returned for a family member holds the prefix, not the member's full text. Code that
  // needs the "SQUARE" part has to keep the keyword it looked up.
  const Term* message = vocabulary::FindKeywordFamily("MESSAGE-SQUARE");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->keyword, "MESSAGE-");
  EXPECT_EQ(message->kind, RecordKind::Marker);
  // A family needs its whole prefix, in the right case, and something after it. Attribute families
  // such as COMPONENT-ATTRIBUTE are not found this way; they belong to FindAttributeLine.
  for (const char* none : {"MESSAGE-", "MESSAGE", "message-square", "PIPE", "", "COMPONENT-ATTRIBUTE1"})
    EXPECT_EQ(vocabulary::FindKeywordFamily(none), nullptr) << none;
  // Members without a row of their own. END-POSITION-OPEN and END-CONNECTION-PIPELINE share these
  // prefixes but are also plain keywords, found by FindKeyword.
  const struct {
    const char* keyword;
    const char* family;
  } families[] = {
      {"END-POSITION-VALVE", "END-POSITION-"},
      {"END-CONNECTION-NULL", "END-CONNECTION-"},
      {"MESSAGE-ROUND", "MESSAGE-"},
  };
  for (const auto& f : families) {
    const Term* t = vocabulary::FindKeywordFamily(f.keyword);
    ASSERT_NE(t, nullptr) << f.keyword;
    EXPECT_EQ(t->keyword, f.family);
  }

  // Numbered families take a number, others any rest.
  EXPECT_EQ(vocabulary::FindAttributeLine("COMPONENT-ATTRIBUTE7")->keyword, "COMPONENT-ATTRIBUTE");
  // The number may have more than one digit.
  EXPECT_EQ(vocabulary::FindAttributeLine("COMPONENT-ATTRIBUTE10")->keyword, "COMPONENT-ATTRIBUTE");
  EXPECT_EQ(vocabulary::FindAttributeLine("MISC-SPEC3")->keyword, "MISC-SPEC");
  EXPECT_EQ(vocabulary::FindAttributeLine("MATERIAL-GRADE")->keyword, "MATERIAL-");
  // The exact row wins over the "MATERIAL-" family, which would match this label as well. Without
  // that preference it would be read as a mere family member.
  EXPECT_EQ(vocabulary::FindAttributeLine("MATERIAL-IDENTIFIER")->keyword, "MATERIAL-IDENTIFIER");
  // The digits must run to the end of the label, so "1A" fails just as "X" and no number at all
  // do. "MATERIAL-" fails because nothing follows the prefix.
  for (const char* none : {"COMPONENT-ATTRIBUTE", "COMPONENT-ATTRIBUTEX", "COMPONENT-ATTRIBUTE1A", "MATERIAL-", "PIPE",
                           "END-POINT", "", "uid"})
    EXPECT_EQ(vocabulary::FindAttributeLine(none), nullptr) << none;
}

// The attribute lines of the public format, and which of them belong to the
// pipeline header (a reader takes those at the margin too).
TEST(Vocabulary, AttributeLinesHaveAKindOfTheirOwn) {
  // COMPONENT-ATTRIBUTE1 and ATTRIBUTE3 differ in the header flag, so the two numbered families
  // must be told apart from the start of the label, not by the part they have in common.
  const struct {
    const char* label;
    bool header;
  } cases[] = {
      {"UID", false},
      {"MATERIAL-IDENTIFIER", false},
      {"MATERIAL-GRADE", false},
      {"WEIGHT", false},
      {"COMPONENT-ATTRIBUTE1", false},
      {"COMPONENT-ATTRIBUTE10", false},
      {"ITEM-DESCRIPTION", false},
      {"ITEM-CODE", false},
      {"FABRICATION-ITEM", false},
      {"ERECTION-ITEM", false},
      {"SUPPORT-DIRECTION", false},
      {"WELD-NUMBER", false},
      {"SKEY", false},
      {"PIPELINE-REFERENCE", false},
      {"PAINTING-SPEC", true},
      {"TRACING-SPEC", true},
      {"INSULATION-SPEC", true},
      {"PIPING-SPEC", true},
      {"PROJECT-IDENTIFIER", true},
      {"DATE-MDY", true},
      {"DATE-DMY", true},
      {"REVISION", true},
      {"AREA", true},
      {"ATTRIBUTE3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Term* t = vocabulary::FindAttributeLine(c.label);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, RecordKind::Attribute);
    EXPECT_EQ(t->header, c.header);
    // Attribute lines name no component type, hence code 0, which keeps them out of the lookups by
    // code.
    EXPECT_EQ(t->code, 0);
  }
  // ITEM-CODE at the margin is the MATERIALS section's.
  EXPECT_EQ(vocabulary::FindKeyword("ITEM-CODE")->kind, RecordKind::Section);
  // PIPELINE-REFERENCE has two rows: this one of kind Header, and an Attribute row whose header
  // flag is false, as the cases above require.
  EXPECT_EQ(vocabulary::FindKeyword("PIPELINE-REFERENCE")->kind, RecordKind::Header);
  // Only attribute lines are header lines.
  for (const Term& t : vocabulary::AllTerms())
    if (t.header) {
      // The `header` flag and RecordKind::Header are different things: a row of kind Header must
      // leave the flag unset.
      EXPECT_EQ(t.kind, RecordKind::Attribute) << t.keyword;
    }
}

// Every keyword a reader takes, with what it opens.
TEST(Vocabulary, ReaderKeywordsKeepTheirKindAndFamily) {
  using K = RecordKind;
  using F = Family;
  // Rows that are not components carry Family::Other, but so do many components, such as CAP, so
  // the family alone does not tell whether a keyword opens a component.
  const struct {
    const char* keyword;
    RecordKind kind;
    Family family;
  } cases[] = {
      {"ISOGEN-FILES", K::Header, F::Other},
      {"UNITS-BORE", K::Header, F::Other},
      {"UNITS-CO-ORDS", K::Header, F::Other},
      {"UNITS-WEIGHT", K::Header, F::Other},
      {"UNITS-BOLT-DIA", K::Header, F::Other},
      {"UNITS-BOLT-LENGTH", K::Header, F::Other},
      {"PIPELINE-REFERENCE", K::Header, F::Other},
      {"MATERIALS", K::Section, F::Other},
      {"ITEM-CODE", K::Section, F::Other},
      {"ISO-SPLIT-POINT", K::Marker, F::Other},
      {"INSULATION-SYMBOL", K::Marker, F::Other},
      {"END-CONNECTION-EQUIPMENT", K::Marker, F::Other},
      {"END-CONNECTION-PIPELINE", K::Marker, F::Other},
      {"BOLT", K::Bolt, F::Other},
      {"PIPE", K::Component, F::Pipe},
      {"PIPE-FIXED", K::Component, F::Pipe},
      {"PIPE-BLOCK-FIXED", K::Component, F::Pipe},
      {"PIPE-BLOCK-VARIABLE", K::Component, F::Pipe},
      {"BEND", K::Component, F::Bend},
      {"BEND-TEED", K::Component, F::Bend},
      {"ELBOW", K::Component, F::Bend},
      {"ELBOW-REDUCING", K::Component, F::Bend},
      {"ELBOW-TEED", K::Component, F::Bend},
      {"TEE", K::Component, F::Tee},
      {"TEE-SET-ON", K::Component, F::Tee},
      {"TEE-STUB", K::Component, F::Tee},
      {"CROSS", K::Component, F::Tee},
      {"OLET", K::Component, F::Tee},
      {"ELBOLET", K::Component, F::Tee},
      {"FLANGE", K::Component, F::Flange},
      {"FLANGE-BLIND", K::Component, F::Flange},
      {"FLANGE-REDUCING-CONCENTRIC", K::Component, F::Flange},
      {"FLANGE-REDUCING-ECCENTRIC", K::Component, F::Flange},
      {"LAPJOINT-STUBEND", K::Component, F::Flange},
      {"LAPJOINT-RING", K::Component, F::Flange},
      {"VALVE", K::Component, F::Valve},
      {"VALVE-ANGLE", K::Component, F::Valve},
      {"VALVE-3WAY", K::Component, F::Valve},
      {"VALVE-4 WAY", K::Component, F::Valve},
      {"REDUCER-CONCENTRIC", K::Component, F::Reducer},
      {"REDUCER-ECCENTRIC", K::Component, F::Reducer},
      {"REDUCER-CONCENTRIC-TEED", K::Component, F::Reducer},
      {"REDUCER-ECCENTRIC-TEED", K::Component, F::Reducer},
      {"SUPPORT", K::Component, F::Support},
      {"GASKET", K::Component, F::Gasket},
      {"WELD", K::Component, F::Weld},
      {"CAP", K::Component, F::Other},
      {"CLAMP", K::Component, F::Other},
      {"CONNECTOR", K::Component, F::Other},
      {"COUPLING", K::Component, F::Other},
      {"FILTER", K::Component, F::Other},
      {"FILTER-ANGLE", K::Component, F::Other},
      {"FILTER-OFFSET", K::Component, F::Other},
      {"INSTRUMENT", K::Component, F::Other},
      {"INSTRUMENT-ANGLE", K::Component, F::Other},
      {"INSTRUMENT-DIAL", K::Component, F::Other},
      {"INSTRUMENT-OFFSET", K::Component, F::Other},
      {"INSTRUMENT-EXTERNAL", K::Component, F::Other},
      {"INSTRUMENT-3 WAY", K::Component, F::Other},
      {"INSTRUMENT-4 WAY", K::Component, F::Other},
      {"MISC-COMPONENT", K::Component, F::Other},
      {"MISC-COMPONENT-HYGENIC", K::Component, F::Other},
      {"MISC-COMPONENT-OFFSET", K::Component, F::Other},
      {"MISC-COMPONENT-RETURN", K::Component, F::Other},
      {"NOZZLE", K::Component, F::Other},
      {"NUT", K::Component, F::Other},
      {"SAFETY-DISC", K::Component, F::Other},
      {"TRAP", K::Component, F::Other},
      {"TRAP-ANGLE", K::Component, F::Other},
      {"TRAP-OFFSET", K::Component, F::Other},
      {"TRAP-RETURN", K::Component, F::Other},
      {"UNION", K::Component, F::Other},
      // Read, though pcfgen writes none of them.
      {"FILTER-RETURN", K::Component, F::Other},
      {"INSTRUMENT-RETURN", K::Component, F::Other},
      {"VALVE-MULTIWAY", K::Component, F::Valve},
      {"UNITS-WEIGHT-LENGTH", K::Header, F::Other},
      {"END-POSITION-OPEN", K::Marker, F::Other},
      {"END-POSITION-CLOSED", K::Marker, F::Other},
      {"END-POSITION-NULL", K::Marker, F::Other},
      {"FLOW-ARROW", K::Marker, F::Other},
      {"LOCATION-POINT", K::Marker, F::Other},
      {"REFERENCE-DIMENSION", K::Marker, F::Other},
  };
  // Collected for the reverse check below, which makes the list complete in both directions: a new
  // plain keyword in the table fails the test until it is added to `cases`.
  std::set<std::string> listed;
  for (const auto& c : cases) {
    const Term* t = vocabulary::FindKeyword(c.keyword);
    ASSERT_NE(t, nullptr) << c.keyword;
    EXPECT_EQ(t->kind, c.kind) << c.keyword;
    EXPECT_EQ(t->family, c.family) << c.keyword;
    listed.insert(c.keyword);
  }
  // And no keyword besides them (and the families).
  for (const Term& t : vocabulary::AllTerms())
    if (!t.keyword.empty() && !t.prefix && t.kind != RecordKind::Attribute) {
      // Attribute rows are left out by kind, not by text, so ITEM-CODE still has to be listed for
      // its Section row.
      EXPECT_EQ(listed.count(std::string(t.keyword)), 1u) << t.keyword;
    }
}

// The point lines of each keyword that has other than two END-POINTs and
// nothing else; every other component keyword has exactly that.
TEST(Vocabulary, PointRulesOfTheKeywords) {
  using N = Need;
  // `low` and `high` bound the number of END-POINT lines, both included: VALVE-3WAY takes 2 or 3.
  // The three needs cover the other point lines, and WithoutEnds appears just where `low` is 0 and
  // `high` is 2, so ends may be absent.
  const struct {
    const char* keyword;
    int low, high;
    Need centre, branch, coords;
  } cases[] = {
      {"ELBOW", 2, 2, N::Yes, N::No, N::No},
      {"ELBOW-REDUCING", 2, 2, N::Yes, N::No, N::No},
      {"BEND", 2, 2, N::Yes, N::No, N::No},
      {"VALVE-ANGLE", 2, 2, N::Yes, N::No, N::No},
      {"TEE", 2, 2, N::Yes, N::Yes, N::No},
      {"CROSS", 2, 2, N::Yes, N::Yes, N::No},
      {"BEND-TEED", 2, 2, N::Yes, N::Yes, N::No},
      {"ELBOW-TEED", 2, 2, N::Yes, N::Yes, N::No},
      {"OLET", 0, 0, N::Yes, N::Yes, N::No},
      {"TEE-SET-ON", 0, 0, N::Yes, N::Yes, N::No},
      {"TEE-STUB", 0, 0, N::Yes, N::Yes, N::No},
      {"ELBOLET", 0, 2, N::WithoutEnds, N::WithoutEnds, N::No},
      {"SUPPORT", 0, 0, N::No, N::No, N::Yes},
      {"FLANGE-BLIND", 1, 2, N::No, N::No, N::No},
      {"CAP", 1, 2, N::No, N::No, N::No},
      {"WELD", 0, 2, N::No, N::No, N::WithoutEnds},
      {"NOZZLE", 1, 2, N::No, N::No, N::No},
      {"INSTRUMENT-DIAL", 1, 1, N::No, N::No, N::No},
      {"INSTRUMENT-EXTERNAL", 1, 1, N::No, N::No, N::No},
      {"NUT", 1, 1, N::No, N::No, N::No},
      {"CLAMP", 1, 2, N::No, N::No, N::No},
      {"CONNECTOR", 0, 2, N::No, N::No, N::No},
      {"VALVE-3WAY", 2, 3, N::Yes, N::No, N::No},
      {"INSTRUMENT-3 WAY", 2, 3, N::No, N::No, N::No},
      {"VALVE-4 WAY", 2, 4, N::No, N::No, N::No},
      {"VALVE-MULTIWAY", 2, 4, N::No, N::No, N::No},
      {"INSTRUMENT-4 WAY", 2, 4, N::No, N::No, N::No},
      // The markers and bolts pcfgen writes stand at their CO-ORDS.
      {"ISO-SPLIT-POINT", 0, 0, N::No, N::No, N::Yes},
      {"INSULATION-SYMBOL", 0, 0, N::No, N::No, N::Yes},
      {"END-CONNECTION-EQUIPMENT", 0, 0, N::No, N::No, N::Yes},
      {"END-CONNECTION-PIPELINE", 0, 0, N::No, N::No, N::Yes},
      {"BOLT", 0, 0, N::No, N::No, N::Yes},
      {"MESSAGE-", 0, 0, N::No, N::No, N::Yes},
  };
  // Keywords checked against a rule of their own, which the sweep over the table must skip.
  std::set<std::string> listed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    const Term* t = vocabulary::FindKeyword(c.keyword);
    // "MESSAGE-" is a bare prefix that FindKeyword does not find, so "MESSAGE-SQUARE" is tried as
    // a family member. A misspelt plain keyword misses both ways and fails at the assertion.
    if (t == nullptr) t = vocabulary::FindKeywordFamily(std::string(c.keyword) + "SQUARE");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->points.low, c.low);
    EXPECT_EQ(t->points.high, c.high);
    EXPECT_EQ(t->points.centre, c.centre);
    EXPECT_EQ(t->points.branch, c.branch);
    EXPECT_EQ(t->points.coords, c.coords);
    // For the family this stores the prefix "MESSAGE-", the same text as the row's keyword, so the
    // sweep recognises it.
    listed.insert(c.keyword);
  }
  for (const Term& t : vocabulary::AllTerms()) {
    // Skipping goes by keyword text, so all rows sharing a listed keyword are passed over, though
    // the loop above looked at just the one the lookup returns.
    if (t.keyword.empty() || listed.count(std::string(t.keyword))) continue;
    SCOPED_TRACE(t.keyword);
    // The default rule: PIPE must have exactly 2 ends, UNITS-BORE none. Unlisted markers such as
    // FLOW-ARROW must ask for no coordinates either, unlike the listed ones.
    const bool component = t.kind == RecordKind::Component;
    EXPECT_EQ(t.points.low, component ? 2 : 0);
    EXPECT_EQ(t.points.high, component ? 2 : 0);
    EXPECT_EQ(t.points.centre, Need::No);
    EXPECT_EQ(t.points.branch, Need::No);
    EXPECT_EQ(t.points.coords, Need::No);
  }
}

// Types that share a keyword: the one a reader takes it for.
TEST(Vocabulary, SharedKeywordsReadAsTheirPrimaryType) {
  // A reader has nothing but the keyword to go by, so the row returned settles the type: BEND is
  // read as ANGLE_BEND, whatever other type is written with the same keyword.
  const struct {
    const char* keyword;
    const char* iso_type;
  } cases[] = {
      {"BEND", "ANGLE_BEND"},          {"BEND-TEED", "FLANGED_BEND"}, {"ELBOW-TEED", "FABRICATED_ELBOW"},
      {"CONNECTOR", "WELDED_CONNECTOR"}, {"MISC-COMPONENT-HYGENIC", "MISC-HYGENIC"},
      {"VALVE-4 WAY", "VALVE-4WAY"},   {"ELBOW", "ANGLE_ELBOW"},     {"TEE", "TEE"},
  };
  for (const auto& c : cases) {
    const Term* t = vocabulary::FindKeyword(c.keyword);
    ASSERT_NE(t, nullptr) << c.keyword;
    EXPECT_EQ(t->iso_type, c.iso_type) << c.keyword;
  }
}

// Who writes what: a newcomer looking for the writer of a type opens the
// function the row names.
TEST(Vocabulary, TypesNameTheirWriter) {
  using W = Writer;
  // Looked up by code rather than keyword, because a keyword leads to its primary row alone, while
  // a code reaches the row of any type.
  const struct {
    int code;
    Writer writer;
  } cases[] = {
      {100, W::ComponentRecord}, {260, W::ComponentRecord}, {70, W::ComponentRecord}, {12, W::ComponentRecord},
      {10, W::ComponentRecord},  {81, W::ComponentRecord},  {120, W::ComponentRecord}, {210, W::PipeRecord},
      {200, W::OletRecord},      {261, W::SetOnRecord},     {262, W::SetOnRecord},     {250, W::SupportRecord},
      {300, W::WeldComponent},   {71, W::None},             {82, W::None},             {294, W::None},
      {320, W::None},
  };
  for (const auto& c : cases) {
    const Term* t = vocabulary::FindType(c.code);
    // Keeps a type without a writer apart from an unknown one: 320 has a row whose writer is None,
    // whereas a code such as 999 has no row at all.
    ASSERT_NE(t, nullptr) << c.code;
    EXPECT_EQ(t->writer, c.writer) << c.code;
  }
}

}  // namespace
