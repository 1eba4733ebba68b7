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

TEST(Vocabulary, EveryRowIsFoundByEachOfItsKeys) {
  std::set<int> codes;
  for (const Term& t : vocabulary::AllTerms()) {
    SCOPED_TRACE(std::string(t.keyword) + " " + std::string(t.iso_type));
    if (t.code != 0) {
      codes.insert(t.code);
      EXPECT_EQ(vocabulary::FindType(t.code), &t);
      EXPECT_EQ(vocabulary::FindIsoType(t.iso_type), &t);
      EXPECT_EQ(vocabulary::TypeCodeOfIsoType(t.iso_type), t.code);
    }
    if (t.keyword.empty()) continue;
    const Term* read = t.prefix ? vocabulary::FindKeywordFamily(std::string(t.keyword) + "X")
                                : vocabulary::FindKeyword(t.keyword);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->keyword, t.keyword);
    if (t.primary) {
      EXPECT_EQ(read, &t);
    }
    // A keyword is written without blanks at its ends.
    EXPECT_NE(t.keyword.front(), ' ');
    EXPECT_NE(t.keyword.back(), ' ');
  }
  EXPECT_EQ(codes.size(), 72u);
}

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

  for (const char* none : {"", "flange", "FLANGE ", "VALVE-4WAY", "INSTRUMENT-3WAY", "ANGLE_BEND", "MESSAGE-",
                           "MESSAGE-SQUARE", "FLANGE-SPECTACLE"})
    EXPECT_EQ(vocabulary::FindKeyword(none), nullptr) << none;

  const Term* message = vocabulary::FindKeywordFamily("MESSAGE-SQUARE");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->keyword, "MESSAGE-");
  EXPECT_EQ(message->kind, RecordKind::Marker);
  for (const char* none : {"MESSAGE-", "MESSAGE", "message-square", "PIPE", ""})
    EXPECT_EQ(vocabulary::FindKeywordFamily(none), nullptr) << none;
}

// Every keyword a reader takes, with what it opens.
TEST(Vocabulary, ReaderKeywordsKeepTheirKindAndFamily) {
  using K = RecordKind;
  using F = Family;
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
  };
  std::set<std::string> listed;
  for (const auto& c : cases) {
    const Term* t = vocabulary::FindKeyword(c.keyword);
    ASSERT_NE(t, nullptr) << c.keyword;
    EXPECT_EQ(t->kind, c.kind) << c.keyword;
    EXPECT_EQ(t->family, c.family) << c.keyword;
    listed.insert(c.keyword);
  }
  // And no keyword besides them (and the MESSAGE- family).
  for (const Term& t : vocabulary::AllTerms())
    if (!t.keyword.empty() && !t.prefix) {
      EXPECT_EQ(listed.count(std::string(t.keyword)), 1u) << t.keyword;
    }
}

// The point lines of each keyword that has other than two END-POINTs and
// nothing else; every other component keyword has exactly that.
TEST(Vocabulary, PointRulesOfTheKeywords) {
  using N = Need;
  const struct {
    const char* keyword;
    int low, high;
    Need centre, branch;
  } cases[] = {
      {"ELBOW", 2, 2, N::Yes, N::No},
      {"ELBOW-REDUCING", 2, 2, N::Yes, N::No},
      {"BEND", 2, 2, N::Yes, N::No},
      {"VALVE-ANGLE", 2, 2, N::Yes, N::No},
      {"TEE", 2, 2, N::Yes, N::Yes},
      {"CROSS", 2, 2, N::Yes, N::Yes},
      {"BEND-TEED", 2, 2, N::Yes, N::Yes},
      {"ELBOW-TEED", 2, 2, N::Yes, N::Yes},
      {"OLET", 0, 0, N::Yes, N::Yes},
      {"TEE-SET-ON", 0, 0, N::Yes, N::Yes},
      {"TEE-STUB", 0, 0, N::Yes, N::Yes},
      {"ELBOLET", 0, 2, N::WithoutEnds, N::WithoutEnds},
      {"SUPPORT", 0, 0, N::No, N::No},
      {"FLANGE-BLIND", 1, 2, N::No, N::No},
      {"CAP", 1, 2, N::No, N::No},
      {"WELD", 0, 2, N::No, N::No},
      {"NOZZLE", 1, 2, N::No, N::No},
      {"INSTRUMENT-DIAL", 1, 1, N::No, N::No},
      {"INSTRUMENT-EXTERNAL", 1, 1, N::No, N::No},
      {"NUT", 1, 1, N::No, N::No},
      {"CLAMP", 1, 2, N::No, N::No},
      {"CONNECTOR", 0, 2, N::No, N::No},
      {"VALVE-3WAY", 2, 3, N::Yes, N::No},
      {"INSTRUMENT-3 WAY", 2, 3, N::No, N::No},
      {"VALVE-4 WAY", 2, 4, N::No, N::No},
      {"INSTRUMENT-4 WAY", 2, 4, N::No, N::No},
  };
  std::set<std::string> listed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    const Term* t = vocabulary::FindKeyword(c.keyword);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->points.low, c.low);
    EXPECT_EQ(t->points.high, c.high);
    EXPECT_EQ(t->points.centre, c.centre);
    EXPECT_EQ(t->points.branch, c.branch);
    listed.insert(c.keyword);
  }
  for (const Term& t : vocabulary::AllTerms()) {
    if (t.keyword.empty() || listed.count(std::string(t.keyword))) continue;
    SCOPED_TRACE(t.keyword);
    const bool component = t.kind == RecordKind::Component;
    EXPECT_EQ(t.points.low, component ? 2 : 0);
    EXPECT_EQ(t.points.high, component ? 2 : 0);
    EXPECT_EQ(t.points.centre, Need::No);
    EXPECT_EQ(t.points.branch, Need::No);
  }
}

// Types that share a keyword: the one a reader takes it for.
TEST(Vocabulary, SharedKeywordsReadAsTheirPrimaryType) {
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
    ASSERT_NE(t, nullptr) << c.code;
    EXPECT_EQ(t->writer, c.writer) << c.code;
  }
}

}  // namespace
