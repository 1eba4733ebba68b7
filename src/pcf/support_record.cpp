// The two SUPPORT writers and their shared head.
#include "pcf/support_record.h"

#include <optional>
#include <string>

#include "geometry/geometry_client.h"
#include "host/design.h"
#include "host/geometry.h"
#include "host/runtime.h"
#include "mapping/classification.h"
#include "mapping/kept_geometry.h"
#include "output/line_writer.h"
#include "output/point_lines.h"
#include "pcf/record_lines.h"
#include "pcf/record_tail.h"

namespace pcf {
namespace {

// Writes SUPPORT records from two sources: a point on a pipe's route, or the support's own ports.
// Both put out the keyword line, one position with a size and the SKEY line, then leave the
// attribute block, welds and bolts to the shared record tail. The pipe form works out its SKEY by
// classification, while the other takes it from the caller. Lines go straight to the stream, so
// those already written stay there when a later step fails.
constexpr const char* kSupportKeyword = "SUPPORT";
constexpr const char* kSupportKeywordLine = "SUPPORT \n";

// The record's tail. `fallback_item_code` names the record's item when the
// attribute block gives none; `item_code` (may be null) gets the item code
// the record names.
HRESULT WriteSupportTail(ORNBaseUnknown* support, ORNICluISOAttributeMapping* mapping, const PcfSink& sink,
                         const std::string& skey, bool message, const std::string& fallback_item_code = {},
                         std::string* item_code = nullptr) {
  RecordTail tail;
  tail.component = support;
  tail.mapping = mapping;
  tail.sink = &sink;
  tail.type_keyword = kSupportKeyword;
  tail.skey = skey;
  tail.extra_step3 = orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3);
  tail.message = message;
  tail.item_code_fallback = fallback_item_code;
  const HRESULT hr = WriteRecordTail(tail);
  if (item_code != nullptr) *item_code = tail.item_code;
  return hr;
}

}  // namespace

HRESULT WritePipeSupportRecord(ORNBaseUnknown* support, ORNIL3dRoute* route, ORNBaseUnknown* pipe,
                               ORNICluISOAttributeMapping* mapping, int point, ORNUnicodeString& item_code,
                               const PcfSink& sink) {
  LineWriter out(sink);
  if (support == nullptr || route == nullptr || pipe == nullptr || mapping == nullptr || point < 1 ||
      FAILED(out.Check()))
    return E_INVALIDARG;
  item_code = ORNUnicodeString();
  const bool message = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);

  // Everything the record's first lines need is read before the first of
  // them: a support that cannot be placed leaves no line.
  ORNPtr<ORNBaseUnknown> point_object;
  if (FAILED(route->GetRoutePoint(point, point_object.Put())) || !point_object) return E_FAIL;
  ORNMathPoint at;
  if (FAILED(ORNL3dGeometryServices::GetMathPoint(point_object.Get(), route, at))) return E_FAIL;
  at = at.Scaled(sink.Units().CoOrdsScale());
  const auto geometry = geometry::ComponentGeometry::Of(pipe);
  if (!geometry) return E_FAIL;
  const auto size = geometry->NominalSize();
  // The CO-ORDS line states the pipe's size: without one there is no line to write.
  if (!size || size->value_or(0.0) == 0.0) return E_FAIL;

  ORNUnicodeString symbol, end_style;
  (void)mapping::ResolveSymbolName(support, symbol, end_style);
  if (symbol.IsEmpty()) return E_FAIL;
  // The support's symbol, classified on the pipe, gives the SKEY; the record
  // stays a SUPPORT whatever type that names.
  int type_code = 0;
  ORNUnicodeString type_keyword;
  mapping::Skey skey;
  if (FAILED(mapping::ClassifyComponent(pipe, symbol, nullptr, type_code, type_keyword, skey)) || type_code == 0 ||
      type_keyword.IsEmpty())
    return E_FAIL;
  ORNPtr<ORNBaseUnknown> reference;
  ORNUnicodeString reference_id;
  if (FAILED(ORNEnsPLMObjServices::GetObjReference(support, reference)) || !reference ||
      FAILED(ORNEnsPLMServices::GetPLMID(reference.Get(), reference_id)))
    return E_FAIL;

  (void)WriteKeywordLine("SUPPORT\n", sink);
  if (FAILED(WriteCoOrdsWithSize(at.Data(), **size, sink))) return E_FAIL;
  (void)WriteSkeyLine(skey.c_str(), sink);
  if (message && skey.empty()) return E_FAIL;
  // One ITEM-CODE line: the support's item code as every record and
  // MATERIALS name it, or its reference's identifier when it has none.
  std::string named;
  (void)WriteSupportTail(support, mapping, sink, skey.c_str(), message, reference_id.Utf8(), &named);
  item_code = ORNUnicodeString(named);
  return S_OK;
}

HRESULT WriteSupportRecord(const mapping::RecordCall& call) {
  if (call.component == nullptr || call.mapping == nullptr || call.sink == nullptr || FAILED(call.sink->Check()))
    return E_INVALIDARG;
  const bool message = orn::sw::DomainSwitchOn(orn::sw::kPCFMessage);
  if (FAILED(WriteSupportHead(call.component, *call.sink, kSupportKeywordLine, call.skey))) return E_FAIL;
  if (message && call.skey.empty()) return E_FAIL;
  return WriteSupportTail(call.component, call.mapping, *call.sink, call.skey.c_str(), message);
}

HRESULT WriteSupportHead(ORNBaseUnknown* support, const PcfSink& sink, const char* keyword_line,
                         const mapping::Skey& skey) {
  if (support == nullptr || keyword_line == nullptr || FAILED(sink.Check()))
    return E_INVALIDARG;
  const auto geometry = geometry::ComponentGeometry::Of(support);
  if (!geometry) return E_FAIL;
  const auto ends = mapping::KeptEndPositionsAndSizes(support, *geometry);
  // The CO-ORDS line states the support's size: without one there is no line to write.
  if (!ends || ends->sizes[0] == 0.0) return E_FAIL;
  (void)WriteKeywordLine(keyword_line, sink);

  // A support with one port sits at it; any other at the middle of its first two.
  bool one_port = false;
  ORNUnicodeString type_name;
  auto object = Query<ORNIEnsObject>(support);
  auto ports = Query<ORNIEnsPorts>(support);
  if (object && ports && SUCCEEDED(object->GetTypeName(&type_name)) && !type_name.IsEmpty()) {
    ORNListValORNBaseUnknown_var listed;
    one_port = SUCCEEDED(ports->ListPorts(type_name, &listed)) && listed.Size() == 1;
  }
  const ORNMathPoint at = one_port ? ends->points[0] : ORNMathPoint::MidPoint(ends->points[0], ends->points[1]);
  if (FAILED(WriteCoOrdsWithSize(at.Data(), ends->sizes[0], sink))) return E_FAIL;
  (void)WriteSkeyLine(skey.c_str(), sink);
  return S_OK;
}

}  // namespace pcf
