// The direction words of a component record as data: which row of a table
// a direction vector falls in, and the phrase that row gives. Three tables:
// reducers (DIRECTION, FLAT-DIRECTION), spindles (DIRECTION,
// SPINDLE-DIRECTION) and the older port-direction table (all three).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

class ORNMathVector;

namespace mapping::direction {

enum class Sign : std::uint8_t { Any, Pos, Neg, Zero };
enum class Axis : std::uint8_t { X, Y, Z };
enum class AngleIs : std::uint8_t { AnyAngle, Deg0, Deg90, Deg0Or90, Other };

// One piece of a phrase. Pieces are joined by single blanks; an empty piece
// is left out, and Blank ends the phrase in a blank.
enum class Word : std::uint8_t {
  None,
  East, West, North, South, Up, Down,                    // the exact words
  SkewEast, SkewWest, SkewNorth, SkewSouth, SkewUp, SkewDown,  // from the catalog
  AngleX, AngleY, AngleZ,                                // folded angles to the local axes
  Flat,                                                  // the row's flat word (reducers)
  Preset,                                                // U* above, D* below, nothing level (older table)
  NorthOrSouthByY, SouthOrNorthByY,                      // "N* aY" / "S* aY" by the sign of y (older table)
  Blank,
};

using Phrase = std::array<Word, 4>;

// The skew words in the order of Word: east, west, north, south, up, down.
using SkewWords = std::array<std::string, 6>;

// What a phrase is rendered from.
struct Context {
  int ax = 0, ay = 0, az = 0;  // folded, 0 to 90
  bool ay_blank = false;       // the older table leaves aY out when it equals aX
  double y = 0.0;              // the vector's global y, for the older table's brackets
  std::string preset;          // the older table's P
  std::string flat;            // the reducer row's flat word
  SkewWords skew;
};

struct Match {
  Sign x = Sign::Any, y = Sign::Any, z = Sign::Any;
  Axis axis = Axis::X;
  AngleIs angle = AngleIs::AnyAngle;
};

struct ReducerRow {
  Match when;
  Phrase direction;
  Phrase flat_up, flat_down;  // FLAT-DIRECTION when the flat side is up, else
};

struct SpindleRow {
  Match when;
  Phrase direction, spindle;
};

struct PortRow {
  Match when;
  Phrase direction, spindle;                  // without a size change
  Phrase direction_changed, spindle_changed;  // with one
  bool flat = true;                           // with a size change FLAT-DIRECTION is DIRECTION
};

std::span<const ReducerRow> ReducerTable();
std::span<const SpindleRow> SpindleTable();
std::span<const PortRow> PortTable();

// Signs of the global components (zeroed below 1e-6 first) and the folded
// angles to the local axes.
struct Reading {
  Sign x, y, z;
  int ax, ay, az;
};

// The first row that the reading falls in; null when none does.
template <class Row>
const Row* FindRow(std::span<const Row> table, const Reading& r);

std::string Render(const Phrase& phrase, const Context& c);

// The sign of a component as the tables compare it.
Sign SignOf(double component);

// Whole degrees between two vectors, 0 to 180 (0 for a zero vector).
int WholeDegrees(const ORNMathVector& a, const ORNMathVector& b);

// A reducer's reference up direction `v` in words: the primary word names
// -v, then how many degrees -v leans off it towards which side, for each
// of the two vertical planes through the primary axis.
struct ReferenceWords {
  std::string direction, flat_direction;
};
ReferenceWords DescribeReferenceAxis(const ORNMathVector& v);

}  // namespace mapping::direction
