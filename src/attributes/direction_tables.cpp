// The three direction tables, row for row, and the phrase renderer.
#include "attributes/direction_tables.h"

#include <cmath>

#include "host/geometry_math.h"

namespace mapping::direction {
namespace {

using enum Sign;
using enum Axis;
using enum AngleIs;
using enum Word;

// Below this size a component counts as zero, in the signs, the ties and the secondary words
// alike.
constexpr double kZeroComponent = 1e-6;
constexpr double kRadianToDegree = 180.0 / ORNPI;
const ORNMathVector kEast{1, 0, 0}, kNorth{0, 1, 0}, kUp{0, 0, 1};

// One row condition: a wanted sign for each global component, then the frame axis whose folded
// angle is tested and the value it must have.
constexpr Match M(Sign x, Sign y, Sign z, Axis a, AngleIs is) { return Match{x, y, z, a, is}; }
// Unused places hold None, which renders to nothing, so a phrase can have one to four words.
constexpr Phrase P(Word a, Word b = None, Word c = None, Word d = None) { return Phrase{a, b, c, d}; }

// The first phrase of a row is the direction, the other two are the flat direction for the flat
// side up or down. For signs Pos, Pos and 45 degrees to both x and y, the third row applies: the
// flat text is the up or down word, and the direction becomes UP 45 SOUTH or DOWN 45 SOUTH with
// the English words.
constexpr ReducerRow kReducer[] = {
    {M(Pos, Any, Any, X, Deg0), P(West), P(SkewSouth), P(SkewNorth)},
    {M(Pos, Any, Any, X, Deg90), P(South), P(SkewWest), P(SkewEast)},
    {M(Pos, Pos, Any, X, Other), P(Flat, AngleY, SkewSouth), P(SkewUp), P(SkewDown)},
    {M(Pos, Neg, Any, X, Other), P(Flat, AngleY, SkewNorth), P(SkewUp), P(SkewDown)},
    {M(Pos, Zero, Any, X, Other), P(Flat, AngleX, SkewWest), P(SkewUp), P(SkewDown)},
    {M(Neg, Any, Any, X, Deg0), P(East), P(SkewUp), P(SkewDown)},
    {M(Neg, Any, Any, X, Deg90), P(North), P(SkewEast), P(SkewWest)},
    {M(Neg, Pos, Any, X, Other), P(Flat, AngleY, SkewSouth), P(SkewUp), P(SkewDown)},
    {M(Neg, Neg, Any, X, Other), P(Flat, AngleY, SkewNorth), P(SkewUp), P(SkewDown)},
    {M(Neg, Zero, Any, X, Other), P(Flat, AngleX, SkewEast), P(SkewUp), P(SkewDown)},
    {M(Zero, Pos, Any, Y, Deg0), P(South), P(West), P(West)},
    {M(Zero, Pos, Any, Y, Deg90), P(West), P(South), P(South)},
    {M(Zero, Pos, Any, Y, Other), P(Flat, AngleY, SkewSouth), P(SkewUp), P(SkewDown)},
    {M(Zero, Neg, Any, Y, Deg0), P(North), P(SkewWest), P(SkewEast)},
    {M(Zero, Neg, Any, Y, Deg90), P(East), P(SkewSouth), P(SkewNorth)},
    {M(Zero, Neg, Any, Y, Other), P(Flat, AngleY, SkewNorth), P(SkewDown), P(SkewUp)},
    {M(Zero, Zero, Pos, Z, Deg0), P(Down), P(SkewDown), P(SkewUp)},
    {M(Zero, Zero, Pos, Z, Deg90), P(Down), P(SkewWest), P(SkewEast)},
    {M(Zero, Zero, Pos, Z, Other), P(Flat, AngleZ, SkewDown), P(SkewDown), P(SkewUp)},
    {M(Zero, Zero, Neg, Z, Deg0), P(Up), P(SkewUp), P(SkewEast)},
    {M(Zero, Zero, Neg, Z, Deg90), P(Up), P(SkewUp), P(SkewDown)},
    {M(Zero, Zero, Neg, Z, Other), P(Flat, AngleZ, SkewUp), P(SkewUp), P(SkewDown)},
};

// When y is zero and the vector leans out of the horizontal, the rows measure from the vertical. A
// vector 30 degrees off up towards east in a global frame has signs Pos, Zero, Pos and an x angle
// of 60, and yields UP 30 EAST and UP.
constexpr SpindleRow kSpindle[] = {
    {M(Pos, Any, Any, X, Deg0), P(East), P(East)},
    {M(Pos, Any, Any, X, Deg90), P(North), P(North)},
    {M(Pos, Pos, Any, X, Other), P(SkewEast, AngleY, SkewNorth), P(SkewEast)},
    {M(Pos, Neg, Any, X, Other), P(SkewEast, AngleY, SkewSouth), P(SkewEast)},
    {M(Pos, Zero, Pos, X, Other), P(SkewUp, AngleZ, SkewEast), P(SkewUp)},
    {M(Pos, Zero, Neg, X, Other), P(SkewDown, AngleZ, SkewEast), P(SkewDown)},
    {M(Pos, Zero, Zero, X, Other), P(SkewEast, AngleX, SkewEast), P(SkewEast)},
    {M(Neg, Any, Any, X, Deg0), P(West), P(West)},
    {M(Neg, Any, Any, X, Deg90), P(South), P(South)},
    {M(Neg, Pos, Any, X, Other), P(SkewWest, AngleY, SkewNorth), P(SkewWest)},
    {M(Neg, Neg, Any, X, Other), P(SkewWest, AngleY, SkewSouth), P(SkewWest)},
    {M(Neg, Zero, Pos, X, Other), P(SkewUp, AngleZ, SkewWest), P(SkewUp)},
    {M(Neg, Zero, Neg, X, Other), P(SkewDown, AngleZ, SkewWest), P(SkewDown)},
    {M(Neg, Zero, Zero, X, Other), P(SkewWest, AngleX, SkewWest), P(SkewWest)},
    {M(Zero, Pos, Any, Y, Deg0), P(North), P(North)},
    {M(Zero, Pos, Any, Y, Deg90), P(East), P(East)},
    {M(Zero, Pos, Pos, Y, Other), P(SkewUp, AngleZ, SkewNorth), P(SkewUp)},
    {M(Zero, Pos, Neg, Y, Other), P(SkewDown, AngleZ, SkewNorth), P(SkewDown)},
    {M(Zero, Pos, Zero, Y, Other), P(SkewNorth, AngleY, SkewNorth), P(SkewNorth)},
    {M(Zero, Neg, Any, Y, Deg0), P(South), P(South)},
    {M(Zero, Neg, Any, Y, Deg90), P(West), P(West)},
    {M(Zero, Neg, Pos, Y, Other), P(SkewUp, AngleZ, SkewSouth), P(SkewUp)},
    {M(Zero, Neg, Neg, Y, Other), P(SkewDown, AngleZ, SkewSouth), P(SkewDown)},
    {M(Zero, Neg, Zero, Y, Other), P(SkewSouth, AngleY, SkewSouth), P(SkewSouth)},
    {M(Zero, Zero, Pos, Z, Deg0), P(Up), P(Up)},
    {M(Zero, Zero, Pos, Z, Deg90), P(East), P(East)},
    {M(Zero, Zero, Pos, Z, Other), P(SkewUp, Blank), P(SkewUp)},
    {M(Zero, Zero, Neg, Z, Deg0Or90), P(Down), P(Down)},
    {M(Zero, Zero, Neg, Z, Other), P(SkewDown, Blank), P(SkewDown)},
};

// Each row holds two pairs of direction and spindle phrases, one for equal port sizes and one for
// changed sizes; their compass words point opposite ways, while Preset is the same in both. The
// single explicit false keeps OldMethod from setting a flat direction for that row.
constexpr PortRow kPort[] = {
    {M(Pos, Any, Any, X, Deg0), P(East), P(East), P(West), P(West)},
    {M(Pos, Any, Any, X, Deg90), P(North), P(North), P(South), P(South)},
    {M(Pos, Any, Any, X, Other), P(SkewEast, AngleX, NorthOrSouthByY, Preset), P(Preset),
     P(SkewWest, AngleX, SouthOrNorthByY, Preset), P(Preset)},
    {M(Neg, Any, Any, X, Deg0), P(West), P(West), P(East), P(East)},
    {M(Neg, Any, Any, X, Deg90), P(South), P(South), P(North), P(North)},
    {M(Neg, Any, Any, X, Other), P(SkewWest, AngleX, NorthOrSouthByY, Preset), P(Preset),
     P(SkewEast, AngleX, SouthOrNorthByY, Preset), P(Preset)},
    {M(Zero, Pos, Any, Y, Deg0), P(North), P(North), P(South), P(South)},
    {M(Zero, Pos, Any, Y, Deg90), P(East), P(East), P(West), P(West)},
    {M(Zero, Pos, Any, Y, Other), P(SkewNorth, AngleY, Preset), P(Preset), P(SkewSouth, AngleY, Preset), P(Preset)},
    {M(Zero, Neg, Any, Y, Deg0), P(South), P(South), P(North), P(North)},
    {M(Zero, Neg, Any, Y, Deg90), P(West), P(West), P(East), P(East), false},
    {M(Zero, Neg, Any, Y, Other), P(SkewSouth, AngleY, Preset), P(Preset), P(SkewNorth, AngleY, Preset), P(Preset)},
    {M(Zero, Zero, Pos, Z, Deg0Or90), P(Up), P(Up), P(Down), P(Down)},
    {M(Zero, Zero, Pos, Z, Other), P(SkewUp, AngleZ), P(Preset), P(SkewDown, AngleZ), P(Preset)},
    {M(Zero, Zero, Neg, Z, Deg0Or90), P(Down), P(Down), P(Up), P(Up)},
    {M(Zero, Zero, Neg, Z, Other), P(SkewDown, AngleZ), P(Preset), P(SkewUp, AngleZ), P(Preset)},
};

bool SignFits(Sign want, Sign have) { return want == Any || want == have; }

// Angles arrive as whole degrees folded to 0 to 90, so exact comparison works: 89 is already
// Other, and Other is just what Deg0 and Deg90 leave over.
bool AngleFits(AngleIs want, int angle) {
  switch (want) {
    case AngleIs::AnyAngle: return true;
    case AngleIs::Deg0: return angle == 0;
    case AngleIs::Deg90: return angle == 90;
    case AngleIs::Deg0Or90: return angle == 0 || angle == 90;
    case AngleIs::Other: return angle != 0 && angle != 90;
  }
  return false;
}

// Turns one word into text; an empty result means that Render leaves it out. The subtractions rely
// on the enumerators East to Down and SkewEast to SkewDown being consecutive and in the same order
// as the word arrays.
std::string Piece(Word w, const Context& c) {
  static constexpr const char* kExact[] = {"EAST", "WEST", "NORTH", "SOUTH", "UP", "DOWN"};
  switch (w) {
    case East: case West: case North: case South: case Up: case Down:
      return kExact[static_cast<int>(w) - static_cast<int>(East)];
    case SkewEast: case SkewWest: case SkewNorth: case SkewSouth: case SkewUp: case SkewDown:
      return c.skew[static_cast<std::size_t>(static_cast<int>(w) - static_cast<int>(SkewEast))];
    case AngleX: return std::to_string(c.ax);
    case AngleY: return c.ay_blank ? std::string() : std::to_string(c.ay);
    case AngleZ: return std::to_string(c.az);
    case Flat: return c.flat;
    case Preset: return c.preset;
    case NorthOrSouthByY:
    case SouthOrNorthByY: {
      // Exact comparison is enough because OldMethod passes y through Zeroed first. Without a
      // north or south part there is nothing to name.
      if (c.y == 0.0) return {};
      // Both words share this test: a positive y gives north for NorthOrSouthByY and south for
      // SouthOrNorthByY, and a negative y the reverse.
      const bool north = (c.y > 0.0) == (w == NorthOrSouthByY);
      const std::string angle = Piece(AngleY, c);
      const std::string& word = c.skew[north ? 2 : 3];
      // The angle follows its word, as in NORTH 60; when the y angle is blanked, the word stands
      // alone.
      return angle.empty() ? word : word + " " + angle;
    }
    case None: case Blank: return {};
  }
  return {};
}

}  // namespace

// Rounds to the nearest degree, halves upwards: 44.5 gives 45, and 0.4 gives 0 and so still fits a
// Deg0 row. When no angle can be formed the result is 0, which makes DescribeReferenceAxis drop
// that part of its text.
int WholeDegrees(const ORNMathVector& a, const ORNMathVector& b) {
  const auto angle = a.GetAngleTo(b);
  if (!angle) return 0;
  return static_cast<int>(std::floor(std::fabs(*angle * kRadianToDegree) + 0.5));
}

// A reference direction in words: the primary word names -v, the secondary
// words how far -v leans off it.
ReferenceWords DescribeReferenceAxis(const ORNMathVector& v) {
  // Working copies for choosing the primary word only; the angles further down are computed from
  // the untouched v.
  double x = v.x(), y = v.y(), z = v.z();
  // Gives a the magnitude of b when the two differ by less than the threshold, keeping the sign of
  // a and an exact zero. After that the plain comparisons below see equal magnitudes as equal
  // instead of being decided by rounding noise.
  auto tie = [](double& a, double b) {
    if (std::fabs(std::fabs(a) - std::fabs(b)) < kZeroComponent) a = a == 0.0 ? 0.0 : std::copysign(std::fabs(b), a);
  };
  tie(x, y);
  tie(z, y);
  tie(x, z);
  std::string primary;
  // North or south needs y to be strictly the largest. A tie between x and y goes to east or west,
  // and a tie with z for the largest goes to up or down: (1, 1, 0) gives WEST and (1, 0, 1) gives
  // DOWN.
  if (std::fabs(x) < std::fabs(y) && std::fabs(y) > std::fabs(z)) primary = y < 0 ? "NORTH" : "SOUTH";
  else if (std::fabs(z) < std::fabs(x)) primary = x < 0 ? "EAST" : "WEST";
  else primary = z < 0 ? "UP" : "DOWN";

  const auto unit = ORNMathDirection::FromVector(-1.0 * v);
  // Falls back to east when no unit vector can be made from -v.
  const ORNMathVector w = unit ? unit->Vector() : kEast;
  // The shadows of w on the three coordinate planes; each branch below uses the two planes that
  // contain its primary axis.
  const ORNMathVector horizontal{w.x(), w.y(), 0}, north_vertical{0, w.y(), w.z()}, east_vertical{w.x(), 0, w.z()};
  // No word for a component that is practically zero, which later keeps its angle out of the text
  // as well.
  auto word = [](double c, const char* positive, const char* negative) -> std::string {
    if (std::fabs(c) < kZeroComponent) return {};
    return c > 0 ? positive : negative;
  };
  ORNMathVector d1, d2, r;
  std::string w1, w2;
  // Each branch sets the same five values: two projections, the word for the side each one leans
  // to, and the unit vector r of the primary word from which the leaning is measured.
  if (primary == "UP" || primary == "DOWN") {
    d1 = north_vertical;
    w1 = word(d1.y(), "NORTH", "SOUTH");
    d2 = east_vertical;
    w2 = word(d2.x(), "EAST", "WEST");
    r = primary == "UP" ? kUp : -1.0 * kUp;
  } else if (primary == "NORTH" || primary == "SOUTH") {
    d1 = horizontal;
    w1 = word(d1.x(), "EAST", "WEST");
    d2 = north_vertical;
    w2 = word(d2.z(), "UP", "DOWN");
    r = primary == "NORTH" ? kNorth : -1.0 * kNorth;
  } else {
    d1 = horizontal;
    w1 = word(d1.y(), "NORTH", "SOUTH");
    d2 = east_vertical;
    w2 = word(d2.z(), "UP", "DOWN");
    r = primary == "EAST" ? kEast : -1.0 * kEast;
  }
  std::string t = primary;
  // For v = (0, -0.5, -0.866) the primary word is UP and w is (0, 0.5, 0.866). The first
  // projection lies 30 degrees off up on the north side, the second has no east part, and the text
  // is UP 30 NORTH.
  const int a1 = WholeDegrees(d1, r), a2 = WholeDegrees(d2, r);
  if (!w1.empty() && a1 > 0) t += " " + std::to_string(a1) + " " + w1;
  if (!w2.empty() && a2 > 0) t += " " + std::to_string(a2) + " " + w2;
  // The second text is the bare primary word, without any angle.
  return ReferenceWords{t, primary};
}

// The spans only view constant arrays that last for the whole run, so callers may keep row
// pointers.
std::span<const ReducerRow> ReducerTable() { return kReducer; }
std::span<const SpindleRow> SpindleTable() { return kSpindle; }
std::span<const PortRow> PortTable() { return kPort; }

// Never returns Any, which is meant for the wanted side of a match only.
Sign SignOf(double component) {
  if (std::fabs(component) < kZeroComponent) return Zero;
  return component > 0.0 ? Pos : Neg;
}

// The first fitting row wins, so row order matters if conditions ever overlap. Three Zero signs
// fit no row in any of the three tables, and callers must be ready for the null result.
template <class Row>
const Row* FindRow(std::span<const Row> table, const Reading& r) {
  for (const Row& row : table) {
    const Match& m = row.when;
    // Only the angle to the axis named by the row is tested; the other two serve the rendered
    // text.
    const int angle = m.axis == X ? r.ax : m.axis == Y ? r.ay : r.az;
    if (SignFits(m.x, r.x) && SignFits(m.y, r.y) && SignFits(m.z, r.z) && AngleFits(m.angle, angle)) return &row;
  }
  return nullptr;
}

// The template body is visible only in this source file, so each row type that others search for
// must be instantiated here; a new table needs its own line.
template const ReducerRow* FindRow(std::span<const ReducerRow>, const Reading&);
template const SpindleRow* FindRow(std::span<const SpindleRow>, const Reading&);
template const PortRow* FindRow(std::span<const PortRow>, const Reading&);

// Joins the pieces with single blanks. An empty piece is skipped together with its separator, so a
// blanked angle leaves no double blank.
std::string Render(const Phrase& phrase, const Context& c) {
  std::string out;
  for (const Word w : phrase) {
    // Blank ends the phrase with a trailing blank: the pair SkewUp, Blank gives the up word
    // followed by one space. Words placed after it would not be rendered.
    if (w == Blank) {
      out += ' ';
      break;
    }
    const std::string piece = Piece(w, c);
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

}  // namespace mapping::direction
