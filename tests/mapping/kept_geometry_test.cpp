// The component geometry answers a run keeps: kept only while the host's
// tables version stays, never a failure.
#include "mapping/kept_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "../geometry/geometry_fixture.h"
#include "mapping/table_access.h"

namespace {

using geometry_test::GeometryTest;
using geometry_test::kInches;

using KeptGeometry = GeometryTest;

constexpr const char* kEndsFailed = "[The end positions of the component could not be computed. For : FL-1]";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(KeptGeometry, EndsAreKeptUntilTheTablesVersionMovesAndAFailureIsReadAtEveryCall) {
  const mapping::RunTables run;
  const auto part = Part("FL-1");
  const auto client = Client("FL-1");
  const auto ends = [&] { return mapping::KeptEndPositionsAndSizes(part.Get(), client); };
  // The first read opens the size table; from then on the run keeps.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const auto read = ends();
    ASSERT_TRUE(read) << read.Error().reason;
    EXPECT_NEAR(read->points[1].x(), 70, 1e-9);
    EXPECT_NEAR(read->sizes[0], 80, 1e-9);
  }
  // Setting a fault up and each call it counts move the version: the ports
  // are listed at every call, as without a run, so the second call fails.
  Faults().FailOperation("ORNIEnsPorts::ListPorts", 1);
  EXPECT_TRUE(ends());
  EXPECT_FALSE(ends());
  EXPECT_FALSE(ends());
  EXPECT_EQ(Count(Log(), kEndsFailed), 2) << Log();
  Faults().Clear();
  EXPECT_TRUE(ends());
  EXPECT_TRUE(ends());
  EXPECT_EQ(Count(Log(), kEndsFailed), 2) << Log();
  // Ends read in other units are read again.
  SetUnits(kInches, kInches);
  const auto inches = ends();
  ASSERT_TRUE(inches);
  EXPECT_NEAR(inches->points[1].x(), 70 / 25.4, 1e-12);
}

TEST_F(KeptGeometry, WithoutARunEveryCallReads) {
  const auto part = Part("FL-1");
  const auto client = Client("FL-1");
  Faults().FailOperation("ORNIEnsPorts::ListPorts", 1);
  EXPECT_TRUE(mapping::KeptEndPositionsAndSizes(part.Get(), client));
  EXPECT_FALSE(mapping::KeptEndPositionsAndSizes(part.Get(), client));
  EXPECT_EQ(Count(Log(), kEndsFailed), 1) << Log();
}

}  // namespace
