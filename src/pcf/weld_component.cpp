// Welds held as components: the shared record template, or nothing for a
// weld that belongs to a branch connection.
#include "pcf/weld_component.h"

#include "host/design.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "mapping/classification.h"
#include "pcf/component_record.h"
#include "output/pcf_output.h"

namespace pcf {
namespace {

constexpr const char* kSubPartType = "V_SubPartType";
constexpr const char* kBranchWeldTypes[] = {"ORNMldBranchWeld", "BranchWeld"};

constexpr MemberSpec kWeldMember{mapping::kTypeWeld, "WELD \n",       "WELD",          Shape::TwoEnds, Suffix::After,
                                 false,              false,           ClosedLog::Fail, SkeyRule::Normal};

// The sub-part type; empty for a part that states none, which makes it no branch weld.
HRESULT ReadSubPartType(ORNBaseUnknown* object, ORNUnicodeString& type) {
  type = ORNUnicodeString();
  ORNPtr<ORNIEnsAttribute> attributes;
  if (FAILED(mapping::GetOwnAttributes(object, attributes))) return E_FAIL;
  if (FAILED(mapping::ReadAttributeText(attributes.Get(), kSubPartType, type))) type = ORNUnicodeString();
  return S_OK;
}

bool IsBranchWeld(const ORNUnicodeString& sub_part_type) {
  for (const char* branch : kBranchWeldTypes)
    if (sub_part_type == ORNUnicodeString(branch)) return true;
  return false;
}

// What a branch weld does instead of a record: classify what it connects.
HRESULT ClassifyBranchWeldConnections(ORNBaseUnknown* weld) {
  auto connectable = Query<ORNIEnsConnectable>(weld);
  ORNListValORNBaseUnknown_var own_ports, others, their_ports;
  if (!connectable || FAILED(connectable->ListConnections(&own_ports, &others, &their_ports, true)) ||
      own_ports.Size() != others.Size() || others.Size() != their_ports.Size())
    return E_FAIL;
  HRESULT last = S_OK;
  for (const auto& other : others) {
    ORNUnicodeString symbol, end_style, keyword, sub_part_type;
    (void)mapping::ResolveSymbolName(other.Get(), symbol, end_style);
    if (symbol.IsEmpty()) return E_FAIL;
    int code = 0;
    mapping::Skey skey;
    last = mapping::ClassifyComponent(other.Get(), symbol, nullptr, code, keyword, skey);
    if (FAILED(last)) return last;
    // Whether it is an olet is told by its sub-part type; a branch weld at
    // one adds nothing yet.
    if (FAILED(ReadSubPartType(other.Get(), sub_part_type))) return E_FAIL;
  }
  return last;
}

}  // namespace

HRESULT WriteWeldComponent(const mapping::RecordCall& call) {
  if (call.component == nullptr || call.mapping == nullptr || call.sink == nullptr || FAILED(call.sink->Check()))
    return E_INVALIDARG;
  if (orn::sw::VariableStatusOn(orn::sw::kPCFGeneration)) {
    ORNUnicodeString sub_part_type;
    if (FAILED(ReadSubPartType(call.component, sub_part_type))) return E_FAIL;
    if (IsBranchWeld(sub_part_type)) return ClassifyBranchWeldConnections(call.component);
  }
  return WriteComponentRecord(kWeldMember, call);
}

}  // namespace pcf
