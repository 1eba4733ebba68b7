// How error-log entries name a part.
#include "output/error_log.h"

#include <gtest/gtest.h>

#include "host/result.h"

// Checks that an empty id and a null argument are both logged as an underscore, while a lone blank
// counts as text and stays.
TEST(LogId, AnEmptyIdIsAnUnderscore) {
  const struct {
    const char* id;
    const char* logged;
  } cases[] = {{"", "_"}, {"P-1", "P-1"}, {" ", " "}, {"_", "_"}};
  for (const auto& c : cases) EXPECT_EQ(pcf::LogId(ORNUnicodeString(c.id)).Utf8(), c.logged) << '"' << c.id << '"';
}

TEST(LogId, AnIdThatCannotBeReadIsAnUnderscore) { EXPECT_EQ(pcf::LogIdOf(nullptr).Utf8(), "_"); }
