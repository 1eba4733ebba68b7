// The rows of the component record family, in type code order.
#include "pcf/record_family.h"

#include <algorithm>
#include <iterator>

namespace pcf {
namespace {

using enum Shape;
using enum Suffix;
// Describes component records as data: each row ties a type code to its ISO type, heading line,
// type keyword, shape and the options of its record. FindMember() looks up one row by code and
// AllMembers() exposes them all; both refer to the same constant array, which nothing changes at
// run time. The lookup is a binary search, so the rows must stand in strictly rising code order,
// and SortedByCode() proves that while compiling. Codes have gaps, and the plain pipe, code 210,
// has no row because it has a writer of its own.
constexpr ClosedLog kFail = ClosedLog::Fail, kArg = ClosedLog::InvalidArg, kIgnored = ClosedLog::Ignored;
// Values of the last column. GASKET and NOZZLE are the rows without an SKEY and NUT has a rule to
// itself; the remaining rows are normal. A new row has to choose one of the three deliberately,
// since the column decides how its SKEY is treated.
constexpr SkeyRule kNormal = SkeyRule::Normal, kNoSkey = SkeyRule::None, kNut = SkeyRule::Nut;
// Names for two neighbouring bool columns. Bare true and false would still compile if they were
// swapped, and the error would show only in the written record. kAngle is set for ANGLE_ELBOW,
// FILTER-ANGLE and INSTRUMENT-ANGLE alone, so a BendCentre shape does not by itself imply an ANGLE
// line.
constexpr bool kTap = true, kNoTap = false, kAngle = true, kNoAngle = false;

// code, ISO type, keyword line, type keyword, shape, suffix, tapping, ANGLE, closed log, SKEY
constexpr MemberSpec kMembers[] = {
    {10, "ANGLE_BEND", "BEND\n", "BEND-ANGLE", BendCentre, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {11, "RETURN_BEND", "BEND\n", "BEND-RETURN", ReturnCentres, None, kTap, kNoAngle, kFail, kNormal},
    {12, "FABRICATED_BEND", "BEND-TEED\n", "BEND-TEED", FabricatedTeedBend, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {13, "FLANGED_BEND", "BEND-TEED\n", "BEND-TEED", TeedBend, None, kTap, kNoAngle, kFail, kNormal},
    {30, "CAP", "CAP\n", "CAP", Cap, None, kTap, kNoAngle, kArg, kNormal},
    {40, "CLAMP", "CLAMP\n", "CLAMP", Clamp, AfterStrict, kNoTap, kNoAngle, kArg, kNormal},
    {50, "EXPANDED_CONNECTOR", "CONNECTOR \n", "CONNECTOR", PortCounted, None, kNoTap, kNoAngle, kArg, kNormal},
    {51, "WELDED_CONNECTOR", "CONNECTOR \n", "CONNECTOR", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {60, "COUPLING", "COUPLING\n", "COUPLING", TwoEnds, AfterStrict, kNoTap, kNoAngle, kArg, kNormal},
    // An elbolet is written as a plain two-end part: it carries no branch point.
    {70, "CROSS", "CROSS\n", "CROSS", Cross, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {80, "ELBOLET", "ELBOLET \n", "ELBOLET", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {81, "ANGLE_ELBOW", "ELBOW\n", "ELBOW", BendCentre, AfterStrict, kTap, kAngle, kFail, kNormal},
    {83, "REDUCING_ANGLE_ELBOW", "ELBOW-REDUCING\n", "ELBOW", BendCentre, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {84, "FABRICATED_ELBOW", "ELBOW-TEED\n", "ELBOW-TEED", FabricatedTeedBend, After, kTap, kNoAngle, kFail, kNormal},
    {85, "ELBOW_TEED", "ELBOW-TEED\n", "ELBOW-TEED", TeedBend, After, kTap, kNoAngle, kFail, kNormal},
    {90, "FILTER", "FILTER \n", "FILTER", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {91, "FILTER-ANGLE", "FILTER-ANGLE\n", "FILTER-ANGLE", BendCentre, AfterStrict, kTap, kAngle, kIgnored, kNormal},
    {92, "FILTER-OFFSET", "FILTER-OFFSET \n", "FILTER-OFFSET", Offset, After, kTap, kNoAngle, kArg, kNormal},
    {100, "FLANGE", "FLANGE \n", "FLANGE", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {101, "FLANGE-BLIND", "FLANGE-BLIND \n", "FLANGE-BLIND", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {102, "FLANGE-REDUCING-CONCENTRIC", "FLANGE-REDUCING-CONCENTRIC \n", "FLANGE-REDUCING-CONCENTRIC", TwoEnds,
     After, kTap, kNoAngle, kFail, kNormal},
    {103, "FLANGE-REDUCING-ECCENTRIC", "FLANGE-REDUCING-ECCENTRIC \n", "FLANGE-REDUCING-ECCENTRIC", TwoEnds, After,
     kTap, kNoAngle, kFail, kNormal},
    {120, "GASKET", "GASKET \n", "GASKET", TwoEnds, None, kNoTap, kNoAngle, kFail, kNoSkey},
    {130, "INSTRUMENT", "INSTRUMENT \n", "INSTRUMENT", Centred, AfterNotOp, kTap, kNoAngle, kArg, kNormal},
    // The keyword lines of the three- and four-way instruments have a blank before "WAY".
    {131, "INSTRUMENT-3WAY", "INSTRUMENT-3 WAY\n", "INSTRUMENT-3WAY", ThreeWay, AfterStrict, kTap, kNoAngle, kFail,
     kNormal},
    {132, "INSTRUMENT-4WAY", "INSTRUMENT-4 WAY\n", "INSTRUMENT-4WAY", FourWay, AfterStrict, kTap, kNoAngle, kFail,
     kNormal},
    {133, "INSTRUMENT-ANGLE", "INSTRUMENT-ANGLE\n", "INSTRUMENT-ANGLE", BendCentre, AfterStrict, kTap, kAngle,
     kIgnored, kNormal},
    {135, "INSTRUMENT-DIAL", "INSTRUMENT-DIAL\n", "INSTRUMENT-DIAL", OneEnd, AfterStrict, kNoTap, kNoAngle, kIgnored,
     kNormal},
    {136, "INSTRUMENT-OFFSET", "INSTRUMENT-OFFSET \n", "INSTRUMENT-OFFSET", Offset, After, kTap, kNoAngle, kArg,
     kNormal},
    {140, "INSTRUMENT-EXTERNAL", "INSTRUMENT-EXTERNAL\n", "INSTRUMENT-EXTERNAL", OneEnd, AfterStrict, kNoTap,
     kNoAngle, kIgnored, kNormal},
    {160, "LAPJOINT-STUBEND", "LAPJOINT-STUBEND \n", "LAPJOINT-STUBEND", TwoEnds, After, kTap, kNoAngle, kFail,
     kNormal},
    {161, "LAPJOINT-RING", "LAPJOINT-RING \n", "LAPJOINT-RING", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {170, "MISC-COMPONENT", "MISC-COMPONENT \n", "MISC-COMPONENT", Centred, AfterNotOp, kTap, kNoAngle, kArg, kNormal},
    // Written exactly as MISC-HYGENIC (code 175).
    {171, "MISC-COMPONENT-ANGLE", "MISC-COMPONENT-HYGENIC \n", "MISC-HYGENIC", TwoEnds, After, kNoTap, kNoAngle, kFail,
     kNormal},
    {172, "MISC-COMPONENT-OFFSET", "MISC-COMPONENT-OFFSET \n", "MISC-COMPONENT-OFFSET", Offset, After, kTap, kNoAngle,
     kArg, kNormal},
    {174, "MISC-COMPONENT-RETURN", "MISC-COMPONENT-RETURN \n", "MISC-COMPONENT-RETURN", TwoEnds, After, kTap, kNoAngle,
     kFail, kNormal},
    {175, "MISC-HYGENIC", "MISC-COMPONENT-HYGENIC \n", "MISC-HYGENIC", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {180, "NOZZLE", "NOZZLE \n", "NOZZLE", TwoEnds, None, kNoTap, kNoAngle, kFail, kNoSkey},
    {190, "NUT", "NUT\n", "NUT", OneEnd, None, kNoTap, kNoAngle, kIgnored, kNut},
    {211, "PIPE-BLOCK-FIXED", "PIPE-BLOCK-FIXED \n", "PIPE-BLOCK-FIXED", TwoEnds, After, kNoTap, kNoAngle, kFail,
     kNormal},
    {212, "PIPE-BLOCK-VARIABLE", "PIPE-BLOCK-VARIABLE \n", "PIPE-BLOCK-VARIABLE", TwoEnds, After, kNoTap, kNoAngle,
     kFail, kNormal},
    {213, "PIPE-FIXED", "PIPE-FIXED \n", "PIPE-FIXED", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {220, "REDUCER-CONCENTRIC", "REDUCER-CONCENTRIC \n", "REDUCER-CONCENTRIC", TwoEnds, FirstRequired, kTap, kNoAngle,
     kFail, kNormal},
    {221, "REDUCER-CONCENTRIC-TEED", "REDUCER-CONCENTRIC-TEED\n", "REDUCER-CONCENTRIC-TEED", TeedReducer,
     AfterStrict, kNoTap, kNoAngle, kFail, kNormal},
    {222, "REDUCER-ECCENTRIC", "REDUCER-ECCENTRIC \n", "REDUCER-ECCENTRIC", TwoEnds, First, kTap, kNoAngle, kFail,
     kNormal},
    {223, "REDUCER-ECCENTRIC-TEED", "REDUCER-ECCENTRIC-TEED\n", "REDUCER-ECCENTRIC-TEED", TeedReducer, AfterStrict,
     kNoTap, kNoAngle, kFail, kNormal},
    {240, "SAFETY-DISC", "SAFETY-DISC \n", "SAFETY-DISC", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {260, "TEE", "TEE\n", "TEE", Tee, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {270, "TRAP", "TRAP \n", "TRAP", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    // An angle member like FILTER-ANGLE, but without the ANGLE line.
    {271, "TRAP-ANGLE", "TRAP-ANGLE\n", "TRAP-ANGLE", BendCentre, AfterStrict, kTap, kNoAngle, kIgnored, kNormal},
    {272, "TRAP-OFFSET", "TRAP-OFFSET \n", "TRAP-OFFSET", Offset, After, kTap, kNoAngle, kArg, kNormal},
    {274, "TRAP-RETURN", "TRAP-RETURN \n", "TRAP-RETURN", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {280, "UNION", "UNION \n", "UNION", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {290, "VALVE", "VALVE\n", "VALVE", MidCentre, AfterStrict, kTap, kNoAngle, kIgnored, kNormal},
    {291, "VALVE-3WAY", "VALVE-3WAY\n", "VALVE-3WAY", ThreeWay, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {292, "VALVE-4WAY", "VALVE-4 WAY\n", "VALVE-4WAY", FourWay, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {293, "VALVE-ANGLE", "VALVE-ANGLE\n", "VALVE-ANGLE", BendCentre, AfterStrict, kTap, kNoAngle, kArg, kNormal},
};

// Being constexpr, it can run inside the static_assert below, so the check costs nothing at run
// time and cannot be forgotten when a row is added.
constexpr bool SortedByCode() {
  // Starts at 1 because each row is compared with the one before it. Neighbours are enough: if
  // every pair rises, the whole table does. The comparison also rejects equal codes, so a second
  // row 171 would fail here instead of being hidden behind the first one in the search.
  for (std::size_t i = 1; i < std::size(kMembers); ++i)
    if (kMembers[i - 1].code >= kMembers[i].code) return false;
  return true;
}
// A row in the wrong place stops the build. A new code 134 compiles between 133 and 135, but not
// after 135, where the search could miss it.
static_assert(SortedByCode(), "FindMember searches the rows by code");

}  // namespace

// Returns a pointer into the table, or null for a code without a row, so the caller has to test it
// before use. The row belongs to the table and stays valid for the whole run; it must not be
// deleted.
const MemberSpec* FindMember(int type_code) {
  // Finds the first row whose code is not below the wanted one, halving the range at each step.
  // The comparison takes a row on the left and a plain code on the right, so no dummy row has to
  // be built for the search.
  const auto* it = std::lower_bound(std::begin(kMembers), std::end(kMembers), type_code,
                                    [](const MemberSpec& m, int code) { return m.code < code; });
  // The search stops at the next higher row when a code is absent: 82 lands on 83 and 210 on 211,
  // so the code must be compared again. The end test has to come first, because a code above 293
  // yields the end position, which must not be dereferenced.
  return it != std::end(kMembers) && it->code == type_code ? it : nullptr;
}

// A view with the table's length, not a copy: it can be kept, allows no changes and runs in rising
// code order.
std::span<const MemberSpec> AllMembers() { return kMembers; }

}  // namespace pcf
