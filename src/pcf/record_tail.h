// What every component record does after its points and SKEY: the tapping
// lookup, the component key gate and the attribute block, joint welds and
// bolts that follow it.
#pragma once

#include <array>
#include <string>

#include "host/geometry_math.h"
#include "host/result.h"
#include "mapping/tapping_record.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;
class ORNICluISOAttributeMapping;

namespace pcf {

// The key points a record has, for placing a tapping on one of them. Only
// the points counted here are compared: a record without a centre has no
// centre at the origin. A second centre counts only when announced.
struct TappingPoints {
  std::array<ORNMathPoint, 4> ends{};
  int end_count = 0;
  // Three- and four-way components compare their ends ("EP1" to "EP4") and
  // centre; a failing comparison leaves them without a tapping.
  bool end_points_form = false;
  std::array<ORNMathPoint, 2> centres{};
  int centre_count = 0;
  bool two_centres = false;
  std::array<ORNMathPoint, 2> branches{};
  int branch_count = 0;
  bool two_branches = false;
};

// The tapping lookup of a record with "LA_3DF_PCFExtraStep3" on: E_FAIL when
// the component is no tapping part or a tapping at a key point cannot be
// placed; S_OK with `record` kind none when there is no tapping. Tapping
// ports are placed in host millimetres times `co_ords_scale`.
[[nodiscard]] HRESULT LookUpTapping(ORNBaseUnknown* component, double co_ords_scale, const TappingPoints& points,
                                    mapping::TappingRecord& record);

struct RecordTail {
  ORNBaseUnknown* component = nullptr;
  ORNICluISOAttributeMapping* mapping = nullptr;
  const PcfSink* sink = nullptr;
  const char* type_keyword = "";
  std::string skey;
  bool key_without_skey = false;  // GASKET, NOZZLE: the key is the type keyword alone
  bool extra_step3 = false;
  bool message = false;
  bool tapping_looked_up = false;  // else the record is reset to none (with "LA_3DF_PCFExtraStep3" on)
  mapping::TappingRecord tapping;
  // The insulation override the attribute block is prepared with: true for
  // an insulated piece of a routed pipe and the bend after it.
  bool insulated = false;
  // Steps a record leaves out: the pieces of a routed pipe carry the joint
  // messages on the first piece only and no welds or bolts (the pipe writes
  // its welds once); its bends carry none of the three.
  bool joint_messages = true;
  bool joint_welds = true;  // also none for a weld component: it is the weld
  bool bolts = true;
  // The identifier the options are listed for ("BEND-TEED", ...); null: the type keyword.
  const char* options_identifier = nullptr;
  // The item code the ITEM-CODE line names when the attribute block gives
  // none (a support written by its pipe names its reference's identifier).
  std::string item_code_fallback;
  // Out: the item code the record's ITEM-CODE line names, empty for none.
  std::string item_code;
  // GASKET, NOZZLE: bolts also with "LA_3DF_PCFGeneration" off, then without
  // type keyword (with the switch on, every record's bolts carry it).
  bool bolts_in_both_states = false;
};

// The component key gate and the steps after it: the attribute block and
// the joint messages, then the joint welds and the bolts. E_FAIL, with
// nothing more written, when "LA_3DF_PCFMessage" is on and the record has
// no SKEY, or when a step of the block fails (the lines so far stay).
[[nodiscard]] HRESULT WriteRecordTail(RecordTail& tail);

// The same in two halves, for a record with lines of its own after its
// attribute lines (a pipe's straight length): those lines belong to the
// record, so they come before the joint welds and bolts, which are records
// of their own. WriteRecordAttributes is the gate, the block and the joint
// messages; WriteRecordJoints the welds and bolts.
[[nodiscard]] HRESULT WriteRecordAttributes(RecordTail& tail);
[[nodiscard]] HRESULT WriteRecordJoints(const RecordTail& tail);

}  // namespace pcf
