// The import's keyword map: a PCF keyword and an ISO component type read
// into each other as the vocabulary says; the symbol rows it adds.
#include <gtest/gtest.h>

#include "pcfimport/import_tables.h"

namespace {

// Types whose keyword is spelt otherwise; of those sharing a keyword, the
// one a new symbol row names comes first.
TEST(ImportKeywords, KeywordsAndTypesReadIntoEachOther) {
  const struct {
    const char* keyword;
    const char* iso_component;
    bool named;  // what IsoComponentOf(keyword) gives
  } cases[] = {
      {"BEND", "ANGLE_BEND", true},
      {"BEND", "RETURN_BEND", false},
      {"BEND-TEED", "FLANGED_BEND", true},
      {"BEND-TEED", "FABRICATED_BEND", false},
      {"ELBOW", "ANGLE_ELBOW", true},
      {"ELBOW-REDUCING", "REDUCING_ANGLE_ELBOW", true},
      {"ELBOW-TEED", "FABRICATED_ELBOW", true},
      {"ELBOW-TEED", "ELBOW_TEED", false},
      {"VALVE-4 WAY", "VALVE-4WAY", true},
      {"INSTRUMENT-3 WAY", "INSTRUMENT-3WAY", true},
      {"INSTRUMENT-4 WAY", "INSTRUMENT-4WAY", true},
      {"CONNECTOR", "WELDED_CONNECTOR", true},
      {"CONNECTOR", "EXPANDED_CONNECTOR", false},
      {"MISC-COMPONENT-HYGENIC", "MISC-HYGENIC", true},
      {"MISC-COMPONENT-HYGENIC", "MISC-COMPONENT-ANGLE", false},
      // Spelt alike.
      {"FLANGE", "FLANGE", true},
      {"TEE", "TEE", true},
      {"SUPPORT", "SUPPORT", true},
      {"VALVE-3WAY", "VALVE-3WAY", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pcfimport::RecordKeywordOf(c.iso_component), c.keyword) << c.iso_component;
    if (c.named) {
      EXPECT_EQ(pcfimport::IsoComponentOf(c.keyword), c.iso_component) << c.keyword;
    }
  }
  // Anything else is read as itself: types no keyword is written for,
  // keywords of no type, and texts of neither.
  for (const char* text : {"CROSS-SET-ON", "RETURN_ELBOW", "BOLT", "MATERIALS", "MESSAGE-SQUARE", "BALLOON", ""}) {
    EXPECT_EQ(pcfimport::RecordKeywordOf(text), text);
    EXPECT_EQ(pcfimport::IsoComponentOf(text), text);
  }
}

// An SKEY a writer cannot take as it stands is cut to four bytes between
// two characters, and a two-character code too: never inside a character.
TEST(ImportTables, SkeysAreCutBetweenCharacters) {
  const struct {
    const char* keyword;
    const char* skey;
    const char* written;
    const char* end_style;
  } cases[] = {
      {"FLANGE", "FLWNX", "FLWN", ""},
      {"FLANGE", "F\xC3\x96\xC3\x96", "F\xC3\x96", ""},       // F, two O-umlauts: five bytes
      {"FLANGE", "\xC3\x96\xC3\x96\xC3\x96", "\xC3\x96\xC3\x96", ""},
      {"REDUCER-CONCENTRIC", "RCBW", "RCBW", "BW"},  // RC and its end style code
      {"REDUCER-CONCENTRIC", "R\xC3\x96" "B", "RE", "NONE"},  // its first two bytes are no text
  };
  for (const auto& c : cases) {
    pcfimport::ImportTables tables;
    const pcfimport::SymbolChoice choice = tables.SymbolFor(c.keyword, c.skey);
    EXPECT_EQ(choice.written, c.written) << c.skey;
    EXPECT_EQ(choice.end_style, c.end_style) << c.skey;
  }
}

}  // namespace
