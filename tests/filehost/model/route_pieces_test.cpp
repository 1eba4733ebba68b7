// The pieces the host counts a route in, by the writer's turn rule.
#include "filehost/model/route_pieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RoutePieces, EndsAreTheFirstPointTheTurnsAndTheLast) {
  struct Case {
    const char* what;
    std::vector<ORNMathPoint> points;
    std::vector<std::size_t> ends;
  };
  const Case cases[] = {
      {"no route", {{0, 0, 0}}, {}},
      {"straight", {{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}}, {0, 2}},
      {"one corner", {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}, {0, 1, 2}},
      {"straight back", {{0, 0, 0}, {1000, 0, 0}, {0, 0, 0}}, {0, 2}},
      // A corner stored twice is one corner, known by its first entry.
      {"corner twice", {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}, {0, 1, 3}},
      {"last point twice", {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}, {1000, 500, 0}}, {0, 1, 3}},
      {"all on one spot", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(filehost::RoutePieceEnds(c.points), c.ends);
    EXPECT_EQ(filehost::RoutePieceCount(c.points), c.ends.empty() ? 0u : c.ends.size() - 1);
  }
}

}  // namespace
