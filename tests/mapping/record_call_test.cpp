// The SKEY value a record writer is handed and extends in its own copy.
#include "mapping/record_call.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Checks that a SKEY value holds at most seven characters, cutting longer text silently at
// construction and on Append, and that a copy changes independently of its source.
TEST(Skey, HoldsWhatItIsGivenUpToItsCapacity) {
  const struct {
    const char* given;
    const char* held;
  } cases[] = {{"", ""}, {"FL", "FL"}, {"FLWN", "FLWN"}, {"ABCDEFG", "ABCDEFG"}, {"ABCDEFGHIJ", "ABCDEFG"}};
  for (const auto& c : cases) {
    const mapping::Skey skey(c.given);
    EXPECT_EQ(std::string(skey.View()), c.held) << c.given;
    EXPECT_STREQ(skey.c_str(), c.held) << c.given;
    EXPECT_EQ(skey.size(), std::string(c.held).size()) << c.given;
    // The first character of the expected text is the terminating null exactly when that text is
    // empty.
    EXPECT_EQ(skey.empty(), *c.held == '\0') << c.given;
    EXPECT_TRUE(skey == c.held) << c.given;
  }
}

TEST(Skey, ACopyIsExtendedAlone) {
  const mapping::Skey run("FL");
  mapping::Skey own = run;
  own.Append("WN");
  EXPECT_STREQ(own.c_str(), "FLWN");
  EXPECT_STREQ(run.c_str(), "FL") << "the run's SKEY is not rewritten";
  // "FLWN" takes four of the seven characters, so only three of these six fit.
  own.Append("ABCDEF");
  EXPECT_STREQ(own.c_str(), "FLWNABC") << "what does not fit is left out";
}

}  // namespace
