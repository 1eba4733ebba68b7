// The rows of the component record family, in type code order.
#include "pcf/record_family.h"

#include <algorithm>
#include <iterator>

namespace pcf {
namespace {

using enum Shape;
using enum Suffix;
// MemberSpec is an aggregate filled by position, so these short names have to stand in the order
// of its fields. A new field put between existing ones shifts the values after it in each row. A
// value left off the end of a row is zero-initialised, which for the SKEY rule means Normal.
constexpr ClosedLog kFail = ClosedLog::Fail, kArg = ClosedLog::InvalidArg, kIgnored = ClosedLog::Ignored;
// SkeyRule is spelled through constants because it can't join the "using enum" lines above: its
// None would clash with Suffix::None, which the rows use unqualified.
constexpr SkeyRule kNormal = SkeyRule::Normal, kNoSkey = SkeyRule::None, kNut = SkeyRule::Nut;
// The tapping and ANGLE fields are neighbouring bools, so two bare values in the wrong order would
// still compile. The names make a swap visible: ELBOW (81) has kTap, kAngle, while TEE (260) has
// kTap, kNoAngle.
constexpr bool kTap = true, kNoTap = false, kAngle = true, kNoAngle = false;

// code, keyword line, type keyword, shape, suffix, tapping, ANGLE, closed log, SKEY
// (the ISO type of a code is its row of vocabulary/vocabulary.h)
constexpr MemberSpec kMembers[] = {
    {10, "BEND\n", "BEND-ANGLE", BendCentre, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {11, "BEND\n", "BEND-RETURN", ReturnCentres, None, kTap, kNoAngle, kFail, kNormal},
    {12, "BEND-TEED\n", "BEND-TEED", FabricatedTeedBend, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {13, "BEND-TEED\n", "BEND-TEED", TeedBend, None, kTap, kNoAngle, kFail, kNormal},
    {30, "CAP\n", "CAP", Cap, None, kTap, kNoAngle, kArg, kNormal},
    {40, "CLAMP\n", "CLAMP", Clamp, AfterStrict, kNoTap, kNoAngle, kArg, kNormal},
    {50, "CONNECTOR \n", "CONNECTOR", PortCounted, None, kNoTap, kNoAngle, kArg, kNormal},
    {51, "CONNECTOR \n", "CONNECTOR", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {60, "COUPLING\n", "COUPLING", TwoEnds, AfterStrict, kNoTap, kNoAngle, kArg, kNormal},
    // An elbolet is written as a plain two-end part: it carries no branch point.
    {70, "CROSS\n", "CROSS", Cross, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {80, "ELBOLET \n", "ELBOLET", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {81, "ELBOW\n", "ELBOW", BendCentre, AfterStrict, kTap, kAngle, kFail, kNormal},
    {83, "ELBOW-REDUCING\n", "ELBOW", ReducingBendCentre, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {84, "ELBOW-TEED\n", "ELBOW-TEED", FabricatedTeedBend, After, kTap, kNoAngle, kFail, kNormal},
    {85, "ELBOW-TEED\n", "ELBOW-TEED", TeedBend, After, kTap, kNoAngle, kFail, kNormal},
    {90, "FILTER \n", "FILTER", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {91, "FILTER-ANGLE\n", "FILTER-ANGLE", BendCentre, AfterStrict, kTap, kAngle, kIgnored, kNormal},
    {92, "FILTER-OFFSET \n", "FILTER-OFFSET", Offset, After, kTap, kNoAngle, kArg, kNormal},
    {100, "FLANGE \n", "FLANGE", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {101, "FLANGE-BLIND \n", "FLANGE-BLIND", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {102, "FLANGE-REDUCING-CONCENTRIC \n", "FLANGE-REDUCING-CONCENTRIC", TwoEnds,
     After, kTap, kNoAngle, kFail, kNormal},
    {103, "FLANGE-REDUCING-ECCENTRIC \n", "FLANGE-REDUCING-ECCENTRIC", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {120, "GASKET \n", "GASKET", TwoEnds, None, kNoTap, kNoAngle, kFail, kNoSkey},
    {130, "INSTRUMENT \n", "INSTRUMENT", Centred, AfterNotOp, kTap, kNoAngle, kArg, kNormal},
    // The keyword lines of the three- and four-way instruments have a blank before "WAY".
    {131, "INSTRUMENT-3 WAY\n", "INSTRUMENT-3WAY", ThreeWay, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {132, "INSTRUMENT-4 WAY\n", "INSTRUMENT-4WAY", FourWay, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {133, "INSTRUMENT-ANGLE\n", "INSTRUMENT-ANGLE", BendCentre, AfterStrict, kTap, kAngle, kIgnored, kNormal},
    {135, "INSTRUMENT-DIAL\n", "INSTRUMENT-DIAL", OneEnd, AfterStrict, kNoTap, kNoAngle, kIgnored, kNormal},
    {136, "INSTRUMENT-OFFSET \n", "INSTRUMENT-OFFSET", Offset, After, kTap, kNoAngle, kArg, kNormal},
    {140, "INSTRUMENT-EXTERNAL\n", "INSTRUMENT-EXTERNAL", OneEnd, AfterStrict, kNoTap, kNoAngle, kIgnored, kNormal},
    {160, "LAPJOINT-STUBEND \n", "LAPJOINT-STUBEND", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {161, "LAPJOINT-RING \n", "LAPJOINT-RING", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {170, "MISC-COMPONENT \n", "MISC-COMPONENT", Centred, AfterNotOp, kTap, kNoAngle, kArg, kNormal},
    // Written exactly as MISC-HYGENIC (code 175).
    {171, "MISC-COMPONENT-HYGENIC \n", "MISC-HYGENIC", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {172, "MISC-COMPONENT-OFFSET \n", "MISC-COMPONENT-OFFSET", Offset, After, kTap, kNoAngle, kArg, kNormal},
    {174, "MISC-COMPONENT-RETURN \n", "MISC-COMPONENT-RETURN", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {175, "MISC-COMPONENT-HYGENIC \n", "MISC-HYGENIC", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {180, "NOZZLE \n", "NOZZLE", TwoEnds, None, kNoTap, kNoAngle, kFail, kNoSkey},
    {190, "NUT\n", "NUT", OneEnd, None, kNoTap, kNoAngle, kIgnored, kNut},
    {211, "PIPE-BLOCK-FIXED \n", "PIPE-BLOCK-FIXED", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {212, "PIPE-BLOCK-VARIABLE \n", "PIPE-BLOCK-VARIABLE", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {213, "PIPE-FIXED \n", "PIPE-FIXED", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {220, "REDUCER-CONCENTRIC \n", "REDUCER-CONCENTRIC", TwoEnds, FirstRequired, kTap, kNoAngle, kFail, kNormal},
    {221, "REDUCER-CONCENTRIC-TEED\n", "REDUCER-CONCENTRIC-TEED", TeedReducer,
     AfterStrict, kNoTap, kNoAngle, kFail, kNormal},
    {222, "REDUCER-ECCENTRIC \n", "REDUCER-ECCENTRIC", TwoEnds, First, kTap, kNoAngle, kFail, kNormal},
    {223, "REDUCER-ECCENTRIC-TEED\n", "REDUCER-ECCENTRIC-TEED", TeedReducer, AfterStrict,
     kNoTap, kNoAngle, kFail, kNormal},
    {240, "SAFETY-DISC \n", "SAFETY-DISC", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {260, "TEE\n", "TEE", Tee, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {270, "TRAP \n", "TRAP", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    // An angle member like FILTER-ANGLE, but without the ANGLE line.
    {271, "TRAP-ANGLE\n", "TRAP-ANGLE", BendCentre, AfterStrict, kTap, kNoAngle, kIgnored, kNormal},
    {272, "TRAP-OFFSET \n", "TRAP-OFFSET", Offset, After, kTap, kNoAngle, kArg, kNormal},
    {274, "TRAP-RETURN \n", "TRAP-RETURN", TwoEnds, After, kTap, kNoAngle, kFail, kNormal},
    {280, "UNION \n", "UNION", TwoEnds, After, kNoTap, kNoAngle, kFail, kNormal},
    {290, "VALVE\n", "VALVE", MidCentre, AfterStrict, kTap, kNoAngle, kIgnored, kNormal},
    {291, "VALVE-3WAY\n", "VALVE-3WAY", ThreeWay, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {292, "VALVE-4 WAY\n", "VALVE-4WAY", FourWay, AfterStrict, kTap, kNoAngle, kFail, kNormal},
    {293, "VALVE-ANGLE\n", "VALVE-ANGLE", BendCentre, AfterStrict, kTap, kNoAngle, kArg, kNormal},
};

// Compares each row with the one before it. When all neighbours ascend strictly, the whole table
// ascends and no code occurs twice, which is what the binary search in FindMember relies on. Codes
// may have gaps, as between 172 and 174.
constexpr bool SortedByCode() {
  // Starts at 1 because row i is checked against row i - 1. The test below uses >=, so a repeated
  // code is refused as well as a descending one: a second row 171 after the first would return
  // false.
  for (std::size_t i = 1; i < std::size(kMembers); ++i)
    if (kMembers[i - 1].code >= kMembers[i].code) return false;
  return true;
}
// Evaluated while compiling, so a row added in the wrong place stops the build. Without it the
// search could miss rows that are in the table, and their members would look like codes without a
// row.
static_assert(SortedByCode(), "FindMember searches the rows by code");

}  // namespace

// The returned pointer refers to the static table: the caller doesn't own it, and it stays valid
// for the whole run. Null is a normal answer for a code without a row, so test it before use.
const MemberSpec* FindMember(int type_code) {
  // lower_bound gives the first row whose code is not less than type_code, which need not be a
  // match. Code 81 lands on its own row, code 82 on the row of 83, and code 300 on the end of the
  // table.
  const auto* it = std::lower_bound(std::begin(kMembers), std::end(kMembers), type_code,
                                    [](const MemberSpec& m, int code) { return m.code < code; });
  // The end test has to come first, since the end position has no row to read. The code test then
  // turns a near hit into null: 82 stopped at the row of 83 and has no row itself.
  return it != std::end(kMembers) && it->code == type_code ? it : nullptr;
}

// A view of the table, not a copy. Its length comes from the array type, so a new row is included
// without a change here.
std::span<const MemberSpec> AllMembers() { return kMembers; }

}  // namespace pcf
