// The steps every record shares after its SKEY line: the tapping lookup, the
// component key gate, then the attribute block, joint welds and bolts.
#include "pcf/record_tail.h"

#include "geometry/tapping_locator.h"
#include "host/geometry.h"
#include "host/runtime.h"
#include "attributes/attribute_block.h"
#include "mapping/end_style_code.h"
#include "attributes/message_records.h"
#include "pcf/bolt_record.h"
#include "pcf/joint_weld.h"

namespace pcf {

namespace {

// The attribute block's tapping record from where the locator found the tapping.
void Fill(mapping::TappingRecord& record, ORNBaseUnknown* component, const geometry::TappingLocation& at) {
  // The point is set for both kinds. The fields that belong to the other kind are not touched, so
  // the record has to be cleared beforehand, as LookUpTapping does.
  record.point = {at.point.x(), at.point.y(), at.point.z()};
  if (at.kind == geometry::TappingKind::KeyPoint) {
    record.kind = mapping::TappingRecord::Kind::AtKeyPoint;
    record.label = at.label;
    record.size = at.size;
    return;
  }
  record.kind = mapping::TappingRecord::Kind::ByPort;
  // Two characters and the terminating zero.
  char code[3] = {};
  // A failed lookup costs only the end style: the tapping stays recorded by its point and kind.
  if (SUCCEEDED(mapping::GetISOEndStyleCode(component, code, at.port.Get()))) record.end_style = code;
}

// The last steps of every record: its joint welds, then its bolt records.
HRESULT WriteWeldsAndBolts(const RecordTail& tail) {
  // Joint welds come first, and a failure there ends the record before its bolts.
  if (tail.joint_welds && FAILED(WriteJointWeld(tail.component, *tail.sink))) return E_FAIL;
  if (!tail.bolts) return S_OK;
  const bool generation = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
  // With the switch off, only records that ask for bolts in both states go on, and they pass a
  // null keyword. With it on, the type keyword is passed.
  if (!generation && !tail.bolts_in_both_states) return S_OK;
  const char* keyword = generation ? tail.type_keyword : nullptr;
  return FAILED(WriteBoltRecords(tail.component, *tail.sink, keyword)) ? E_FAIL : S_OK;
}

}  // namespace

HRESULT LookUpTapping(ORNBaseUnknown* component, double co_ords_scale, const TappingPoints& points,
                      mapping::TappingRecord& record) {
  // A reference to state outside this call. It is reset before the first return, so a failure
  // can't leave the previous component's answer standing.
  bool& pending = mapping::TappingPending();
  pending = false;
  record.Clear();
  auto part = Query<ORNIEnsTappingPart>(component);
  if (!part) return E_FAIL;
  bool has = false;
  // A failed query counts as "no tapping" and ends in S_OK, unlike the failed key point query
  // further down.
  if (FAILED(part->HasTapping(&has))) has = false;
  // Set before the tapping is placed, so it stays true even when no location is found afterwards.
  pending = has;
  if (!has) return S_OK;
  bool at_key_point = false;
  if (FAILED(part->IsTappingAtKeyPoint(&at_key_point))) return E_FAIL;
  std::optional<geometry::TappingLocation> found;
  if (!at_key_point) {
    // A tapping described by its port: a failure leaves the record without one.
    (void)geometry::LocateTappingPorts(component, co_ords_scale, found);
  } else if (points.end_points_form) {
    std::array<std::optional<ORNMathPoint>, 4> ends;
    // An end beyond end_count stays an empty optional, which keeps it distinct from a real end at
    // the origin. The second bound protects the four-element array.
    for (int i = 0; i < points.end_count && i < 4; ++i) ends[static_cast<std::size_t>(i)] = points.ends[static_cast<std::size_t>(i)];
    std::optional<ORNMathPoint> centre;
    if (points.centre_count >= 1) centre = points.centres[0];
    if (FAILED(geometry::LocateTappingAtEndPoints(component, co_ords_scale, ends, centre, points.end_count == 4, found)))
      found.reset();
  } else {
    geometry::KeyPoints keys;
    if (points.end_count >= 1) keys.end1 = points.ends[0];
    if (points.end_count >= 2) keys.end2 = points.ends[1];
    if (points.centre_count >= 1) keys.centre1 = points.centres[0];
    // Needs both the count and the announcement: with centre_count 2 and two_centres false, only
    // the first centre is compared.
    if (points.centre_count >= 2 && points.two_centres) keys.centre2 = points.centres[1];
    if (points.branch_count >= 1) keys.branch1 = points.branches[0];
    if (points.branch_count >= 2 && points.two_branches) keys.branch2 = points.branches[1];
    keys.two_centres = points.two_centres;
    keys.two_branches = points.two_branches;
    // The one form where a failed placement fails the lookup. The port and end point forms carry
    // on without a tapping.
    if (FAILED(geometry::LocateTappingAtKeyPoints(component, co_ords_scale, keys, found))) return E_FAIL;
  }
  // If nothing was found the record stays as Clear left it, and the answer is still S_OK.
  if (found) Fill(record, component, *found);
  return S_OK;
}

namespace {

// Options, collection, attribute lines and joint messages; the block's
// texts go with it.
HRESULT WriteAttributeBlock(RecordTail& tail, const mapping::ComponentKey* key) {
  mapping::ComponentAttributeBlock block;
  // The tapping is moved out of the tail, so a tail is good for one attribute block; a second call
  // can't count on finding it there.
  block.tapping = std::move(tail.tapping);
  const char* identifier = tail.options_identifier != nullptr ? tail.options_identifier : tail.type_keyword;
  // The options are applied before the attributes are collected, and a failure in the first skips
  // the second. Nothing has been written to the sink at this point.
  if (FAILED(mapping::ApplyComponentOptions(identifier, tail.component, tail.insulated, block)) ||
      FAILED(mapping::CollectComponentAttributes(tail.component, tail.mapping, block, key)))
    return E_FAIL;
  // A reference into the block, so a fallback assigned below is what the ITEM-CODE line gets. It
  // has to be assigned before the write.
  mapping::Text& item_code = block.material.item_code;
  if ((!item_code || item_code->empty()) && !tail.item_code_fallback.empty()) item_code = tail.item_code_fallback;
  if (FAILED(mapping::WriteComponentAttributes(tail.component, *tail.sink, block))) return E_FAIL;
  tail.item_code = item_code.value_or(std::string());
  // The messages need the key's keyword and SKEY, hence the null test. Their result is dropped:
  // the attribute lines are already written, and a failed message does not fail the record.
  if (tail.message && tail.joint_messages && key != nullptr)
    (void)mapping::WriteJointMessages(tail.component, *tail.sink, key->keyword.c_str(), key->skey.c_str());
  return S_OK;
}

}  // namespace

HRESULT WriteRecordAttributes(RecordTail& tail) {
  // The component key: the type keyword and SKEY, absent without an SKEY.
  const bool key_present = tail.key_without_skey || !tail.skey.empty();
  // With messages off, a record without an SKEY goes on and its block is collected with a null
  // key.
  if (tail.message && !key_present) return E_FAIL;
  if (!tail.tapping_looked_up && tail.extra_step3) tail.tapping.Clear();
  const mapping::ComponentKey key{tail.type_keyword, tail.skey};
  return WriteAttributeBlock(tail, key_present ? &key : nullptr);
}

HRESULT WriteRecordJoints(const RecordTail& tail) { return WriteWeldsAndBolts(tail); }

HRESULT WriteRecordTail(RecordTail& tail) {
  // Welds and bolts are records of their own and follow only a complete attribute block.
  if (HRESULT hr = WriteRecordAttributes(tail); FAILED(hr)) return hr;
  return WriteRecordJoints(tail);
}

}  // namespace pcf
