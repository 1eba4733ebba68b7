// The component record family as data: one row per type code says how that
// member's record differs from the shared template (keyword line, points,
// SKEY suffix, tapping, ANGLE line). Find a PCF keyword's row by searching
// this file's .cpp for the keyword.
#pragma once

#include <span>

namespace pcf {

// Which points a record fetches and writes after its keyword line.
enum class Shape {
  TwoEnds,        // END-POINT for ends 1 and 2
  OneEnd,         // END-POINT for end 1
  Cap,            // two END-POINTs, both at end 1
  Clamp,          // two ends when "LA_3DF_PCFGeneration" is on and end 2 is real, else one
  PortCounted,    // two ends at the nominal size, only with exactly two ports
  Centred,        // two ends and their mid-point as CENTRE-POINT ("OP" gets no suffix)
  Offset,         // two ends and each end's projection of the mid-point as CENTRE-POINTs
  MidCentre,      // two ends, then the mid-point CENTRE-POINT before the suffix
  BendCentre,     // the ports' intersection as CENTRE-POINT, ends at the nominal size
  ReducingBendCentre,  // as BendCentre, each end at its own port's size
  ReturnCentres,  // two centres of a return bend, ends at the nominal size
  // Branch members: the run's ends, then CENTRE-POINT, then BRANCH points.
  Tee,            // run ends, their mid-point, BRANCH1-POINT with the branch size
  Cross,          // ports 1 and 2, where the lines (1, 2) and (3, 4) meet, BRANCH1/2 at ports 3 and 4
  FabricatedTeedBend,  // ends, bend centre, BRANCH1-POINT with port 1's size (the later meeting wins)
  TeedBend,       // as FabricatedTeedBend, the earlier meeting wins
  TeedReducer,    // run ends and BRANCH1-POINT, no centre
  ThreeWay,       // three END-POINTs (run, run, branch) and the run's mid-point
  FourWay,        // four END-POINTs with their own sizes and the centre of a cross
};

// When the two-character end style code is appended to a two-character SKEY.
enum class Suffix {
  None,           // never
  After,          // after the points; a failing lookup keeps the SKEY
  AfterStrict,    // after the points; a failing lookup fails the record before its SKEY line
  AfterNotOp,     // as After, except that "OP" is never extended
  First,          // before anything is written; other lengths are kept as they are
  FirstRequired,  // before anything is written; the SKEY must have two characters
};

// What a member answers when the run's error log is not open.
enum class ClosedLog { Fail, InvalidArg, Ignored };

// How the member treats its SKEY.
enum class SkeyRule {
  Normal,
  None,  // GASKET, NOZZLE: no SKEY line, the component key holds the type keyword only
  Nut,   // the SKEY must be "BNUT"
};

struct MemberSpec {
  int code;                  // the type code (vocabulary/vocabulary.h)
  const char* keyword_line;  // exactly as written, trailing blank included
  const char* type_keyword;  // for the component key, the attribute block and bolts
  Shape shape;
  Suffix suffix;
  bool tapping;     // looks the tapping up (else only resets the tapping record)
  bool angle_line;  // ANGLE after the SKEY line
  ClosedLog closed_log;
  SkeyRule skey;
};

// The row of a type code; null when the code has no row here (pipes, olets,
// set-ons and the other writers of their own).
const MemberSpec* FindMember(int type_code);

// Every row, in code order.
std::span<const MemberSpec> AllMembers();

}  // namespace pcf
