// The direction tables row by row: a vector, the folded angles to the local
// axes and the words each table gives. Skew words are "E*", "W*", ... here
// so that a phrase shows which kind of word it used.
#include "attributes/direction_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/geometry_math.h"

namespace {

using namespace mapping::direction;

const SkewWords kSkew = {"E*", "W*", "N*", "S*", "U*", "D*"};

struct Vec {
  double x, y, z;
};

Reading ReadingOf(Vec v, int ax, int ay, int az) { return Reading{SignOf(v.x), SignOf(v.y), SignOf(v.z), ax, ay, az}; }

Context ContextOf(const Reading& r) {
  Context c;
  c.ax = r.ax;
  c.ay = r.ay;
  c.az = r.az;
  c.skew = kSkew;
  return c;
}

TEST(DirectionTables, SpindleRows) {
  struct Case {
    Vec v;
    int ax, ay, az;
    const char* direction;
    const char* spindle;
  } const cases[] = {
      {{1, 0, 0}, 0, 90, 90, "EAST", "EAST"},
      {{1, 0, 0}, 90, 0, 90, "NORTH", "NORTH"},
      // Horizontal, 30 degrees north of east, on unrotated axes: 60 to the local y.
      {{0.866, 0.5, 0}, 30, 60, 90, "E* 60 N*", "E*"},
      {{0.7, -0.7, 0}, 45, 45, 90, "E* 45 S*", "E*"},
      {{0.5, 0, 0.866}, 60, 90, 30, "U* 30 E*", "U*"},
      {{0.5, 0, -0.866}, 60, 90, 30, "D* 30 E*", "D*"},
      {{-1, 0, 0}, 0, 90, 90, "WEST", "WEST"},
      {{-0.7, 0.7, 0}, 45, 45, 90, "W* 45 N*", "W*"},
      {{0, 1, 0}, 90, 0, 90, "NORTH", "NORTH"},
      {{0, 1, 0}, 0, 90, 90, "EAST", "EAST"},
      {{0, -0.7, 0.7}, 90, 45, 45, "U* 45 S*", "U*"},
      // Vertical: up with the local z along it, at right angles, or neither.
      {{0, 0, 1}, 90, 90, 0, "UP", "UP"},
      {{0, 0, 1}, 0, 90, 90, "EAST", "EAST"},
      {{0, 0, 1}, 45, 90, 45, "U* ", "U*"},
      {{0, 0, -1}, 90, 90, 0, "DOWN", "DOWN"},
      {{0, 0, -1}, 0, 90, 90, "DOWN", "DOWN"},
      {{0, 0, -1}, 45, 90, 45, "D* ", "D*"},
      // A component below 1e-6 counts as zero.
      {{1e-7, 1, 0}, 90, 0, 90, "NORTH", "NORTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z << " / " << c.ax << " " << c.ay << " "
                                    << c.az);
    const Reading r = ReadingOf(c.v, c.ax, c.ay, c.az);
    const SpindleRow* row = FindRow(SpindleTable(), r);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Render(row->direction, ContextOf(r)), c.direction);
    EXPECT_EQ(Render(row->spindle, ContextOf(r)), c.spindle);
  }
}

TEST(DirectionTables, ReducerRowsWithTheFlatSide) {
  struct Case {
    Vec v;
    int ax, ay, az;
    bool flat_up;
    const char* direction;
    const char* flat;
  } const cases[] = {
      {{1, 0, 0}, 0, 90, 90, true, "WEST", "S*"},
      {{1, 0, 0}, 0, 90, 90, false, "WEST", "N*"},
      {{1, 0, 0}, 90, 0, 90, true, "SOUTH", "W*"},
      // The flat word stands inside the direction.
      {{0.7, 0.7, 0}, 45, 45, 90, true, "U* 45 S*", "U*"},
      {{0.7, 0.7, 0}, 45, 45, 90, false, "D* 45 S*", "D*"},
      {{0.5, 0, 0.866}, 60, 90, 30, true, "U* 60 W*", "U*"},
      {{-1, 0, 0}, 0, 90, 90, true, "EAST", "U*"},
      {{0, 1, 0}, 90, 0, 90, false, "SOUTH", "WEST"},
      {{0, -1, 0}, 90, 90, 0, false, "EAST", "N*"},
      {{0, -0.7, 0.7}, 90, 45, 45, true, "D* 45 N*", "D*"},
      {{0, 0, 1}, 90, 90, 0, true, "DOWN", "D*"},
      {{0, 0, -1}, 90, 90, 0, false, "UP", "E*"},
      {{0, 0, -1}, 45, 90, 45, true, "U* 45 U*", "U*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z << " up " << c.flat_up);
    const Reading r = ReadingOf(c.v, c.ax, c.ay, c.az);
    const ReducerRow* row = FindRow(ReducerTable(), r);
    ASSERT_NE(row, nullptr);
    Context context = ContextOf(r);
    context.flat = Render(c.flat_up ? row->flat_up : row->flat_down, context);
    EXPECT_EQ(context.flat, c.flat);
    EXPECT_EQ(Render(row->direction, context), c.direction);
  }
}

TEST(DirectionTables, PortRowsWithAndWithoutASizeChange) {
  struct Case {
    Vec v;
    int ax, ay, az, to_z;
    const char* direction;
    const char* spindle;
    const char* direction_changed;
    bool flat;
  } const cases[] = {
      {{1, 0, 0}, 0, 90, 90, 90, "EAST", "EAST", "WEST", true},
      // Exactly south, unrotated, with a size change: all three read NORTH.
      {{0, -1, 0}, 90, 0, 90, 90, "SOUTH", "SOUTH", "NORTH", true},
      // x = 0, y < 0 at 90 degrees to the local y: no flat direction from it.
      {{0, -1, 0}, 0, 90, 90, 90, "WEST", "WEST", "EAST", false},
      // Rising north-east: the bracket takes the north word with aY, P is
      // up; an aY equal to aX is left out.
      {{0.6, 0.6, 0.5}, 53, 53, 60, 60, "E* 53 N* U*", "U*", "W* 53 S* U*", true},
      {{0.6, 0.7, 0.4}, 53, 46, 66, 66, "E* 53 N* 46 U*", "U*", "W* 53 S* 46 U*", true},
      {{0.6, -0.7, -0.4}, 53, 46, 66, 114, "E* 53 S* 46 D*", "D*", "W* 53 N* 46 D*", true},
      {{0.8, 0, 0.6}, 37, 90, 53, 53, "E* 37 U*", "U*", "W* 37 U*", true},
      {{0, 0, 1}, 90, 90, 0, 0, "UP", "UP", "DOWN", true},
      {{0, 0, -1}, 90, 90, 45, 135, "D* 45", "D*", "U* 45", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
    const Reading r = ReadingOf(c.v, c.ax, c.ay, c.az);
    const PortRow* row = FindRow(PortTable(), r);
    ASSERT_NE(row, nullptr);
    Context context = ContextOf(r);
    context.ay_blank = r.ax == r.ay;
    context.y = c.v.y;
    context.preset = c.to_z == 0 ? "" : c.to_z <= 90 ? "U*" : "D*";
    EXPECT_EQ(Render(row->direction, context), c.direction);
    EXPECT_EQ(Render(row->spindle, context), c.spindle);
    EXPECT_EQ(Render(row->direction_changed, context), c.direction_changed);
    EXPECT_EQ(row->flat, c.flat);
  }
}

// Every reading finds a row in every table: no direction is left unnamed.
TEST(DirectionTables, EveryReadingHasARow) {
  const Sign signs[] = {Sign::Pos, Sign::Neg, Sign::Zero};
  for (const Sign x : signs) {
    for (const Sign y : signs) {
      for (const Sign z : signs) {
        if (x == Sign::Zero && y == Sign::Zero && z == Sign::Zero) continue;
        for (const int angle : {0, 45, 90}) {
          const Reading r{x, y, z, angle, angle, angle};
          EXPECT_NE(FindRow(SpindleTable(), r), nullptr);
          EXPECT_NE(FindRow(ReducerTable(), r), nullptr);
          EXPECT_NE(FindRow(PortTable(), r), nullptr);
        }
      }
    }
  }
}

TEST(DirectionTables, ReferenceAxisOfAReducer) {
  const double tilt = 10.0 * ORNPI / 180.0;
  struct Case {
    ORNMathVector v;
    const char* direction;
    const char* flat;
  } const cases[] = {
      // The reference z straight down: the reducer reads UP.
      {{0, 0, -1}, "UP", "UP"},
      // Tilted 10 degrees from down towards the west: -v leans east.
      {{-std::sin(tilt), 0, -std::cos(tilt)}, "UP 10 EAST", "UP"},
      {{0, 0, 1}, "DOWN", "DOWN"},
      {{0, -1, 0}, "NORTH", "NORTH"},
      {{1, 0, 0}, "WEST", "WEST"},
      // Towards the south and a little down: -v is north and up.
      {{0, 1, -std::tan(tilt)}, "SOUTH 10 UP", "SOUTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    const ReferenceWords words = DescribeReferenceAxis(c.v);
    EXPECT_EQ(words.direction, c.direction);
    EXPECT_EQ(words.flat_direction, c.flat);
  }
}

}  // namespace
