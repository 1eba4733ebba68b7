// "Did you mean": which typing mistakes find the name meant, and which do not.
#include "filehost/text/suggest.h"

#include <gtest/gtest.h>

namespace {

TEST(ClosestName, TypingMistakesFindTheNameMeant) {
  const std::vector<std::string> known = {"check", "init", "pcf", "generate", "ISOSymbols", "ISOGenAttributeName",
                                          "LA_3DF_PCFGeneration", "LA_3DF_PCFGeneStep2"};
  const struct {
    const char* typed;
    const char* meant;  // empty: no suggestion
  } cases[] = {
      {"chek", "check"},                                 // a letter left out
      {"checkk", "check"},                               // one added
      {"ISOSymbol", "ISOSymbols"},                       // the plural's s
      {"ISOgenAttributeName", "ISOGenAttributeName"},    // letter case alone
      {"ISOGenAtributeName", "ISOGenAttributeName"},     // a letter left out of a long name
      {"gneerate", "generate"},                          // two letters swapped
      {"LA_3DF_PCFGeneraton", "LA_3DF_PCFGeneration"},   // the closest of two near names
      {"frobnicate", ""},                                // nothing near
      {"pdf", "pcf"},                                    // short names allow one change
      {"xyz", ""},                                       // but not three
      {"check", ""},                                     // a known name needs no suggestion
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto found = filehost::ClosestName(c.typed, known);
    EXPECT_EQ(found.value_or(""), c.meant) << c.typed;
  }
}

TEST(ClosestName, TheSuggestionIsAppendedToTheMessage) {
  EXPECT_EQ(filehost::WithSuggestion("unknown subcommand \"chek\"", "chek", {"check", "pcf"}),
            "unknown subcommand \"chek\"; did you mean \"check\"?");
  EXPECT_EQ(filehost::WithSuggestion("unknown subcommand \"zzz\"", "zzz", {"check", "pcf"}),
            "unknown subcommand \"zzz\"");
}

}  // namespace
