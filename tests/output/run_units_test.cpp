// The run's units: the one conversion of a unit factor and the metric rule.
#include "output/run_units.h"

#include <gtest/gtest.h>

namespace {

// Factors count units per metre, so the expected scale is the factor over 1000: 39.37007874015748
// inches per metre become 0.03937007874015748 per millimetre, and a factor of 0 stays 0.
TEST(RunUnits, ScalesAreUnitsPerHostMillimetre) {
  const struct {
    const char* what;
    double per_metre;
    double per_millimetre;
  } cases[] = {{"millimetres", 1000.0, 1.0},
               {"centimetres", 100.0, 0.1},
               {"metres", 1.0, 0.001},
               {"inches", 39.37007874015748, 0.03937007874015748},
               {"no unit set up yet", 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared within a few units in the last place, as a scaled factor need not round to the same
    // double as the literal.
    EXPECT_DOUBLE_EQ(pcf::PerMillimetre(c.per_metre), c.per_millimetre);
    pcf::RunUnits units;
    units.bore_factor = c.per_metre;
    units.co_ords_factor = c.per_metre;
    units.length_factor = c.per_metre;
    EXPECT_DOUBLE_EQ(units.BoreScale(), c.per_millimetre);
    EXPECT_DOUBLE_EQ(units.CoOrdsScale(), c.per_millimetre);
    EXPECT_DOUBLE_EQ(units.LengthScale(), c.per_millimetre);
  }
}

TEST(RunUnits, NothingIsKnownBeforeASetUp) {
  const pcf::RunUnits units;
  // Default-constructed on purpose: a false metric flag means the four-decimal format until a bore
  // unit is set.
  EXPECT_FALSE(units.metric);
  EXPECT_TRUE(units.bore_text.IsEmpty());
  EXPECT_EQ(units.CoOrdsScale(), 0.0);
}

}  // namespace
