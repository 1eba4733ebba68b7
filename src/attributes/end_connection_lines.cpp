// How a component ends and where its tapping sits.
#include "attributes/end_connection_lines.h"

#include "host/runtime.h"
#include "output/line_writer.h"
#include "output/point_lines.h"

namespace mapping {
namespace {

// Turns resolved end and tapping data into attribute lines in a fixed order: end connection, end
// position, tapping, continuation. The switch picks the source of the tapping line: the value in
// the end info, or the tapping record, whose kind then decides which lines follow.
constexpr const char* kTapConnection = "TAP-CONNECTION";

void TappingLines(pcf::LineWriter& out, const pcf::PcfSink& sink, const TappingRecord& tapping) {
  switch (tapping.kind) {
    case TappingRecord::Kind::AtKeyPoint:
      out.Attribute(kTapConnection).Value(tapping.label).End("\n");
      // A tapping without a size has no CO-ORDS line.
      (void)pcf::WriteCoOrdsWithSize(tapping.point.data(), tapping.size, sink);
      return;
    case TappingRecord::Kind::ByPort:
      out.Attribute(kTapConnection).End("\n");
      // Without an end style the bare keyword line stands alone and the point is not written.
      if (tapping.end_style.empty()) return;
      out.Attribute("CO-ORDS");
      for (const double c : tapping.point) out.Coordinate(c);
      out.Value(tapping.end_style).End(" \n");
      return;
    case TappingRecord::Kind::None:
      return;
  }
}

}  // namespace

HRESULT WriteEndConnectionLines(ORNBaseUnknown* component, const pcf::PcfSink& sink, const EndConnectionInfo& end,
                                const TappingRecord* tapping) {
  return WriteEndConnectionLines(component, sink, end, tapping, orn::sw::DomainSwitchOn(orn::sw::kPCFExtraStep3));
}

HRESULT WriteEndConnectionLines(ORNBaseUnknown* component, const pcf::PcfSink& sink, const EndConnectionInfo& end,
                                const TappingRecord* tapping, bool extra_step3) {
  pcf::LineWriter out(sink);
  // Checked before the first line goes out, so a rejected call writes nothing.
  if (component == nullptr || FAILED(out.Check())) return E_INVALIDARG;
  if (end.end_connection) out.Attribute("END-CONNECTION").Value(*end.end_connection).End("\n");
  if (end.end_position) out.Attribute("END-POSITION").Value(*end.end_position).End("\n");
  // With the switch on, `end.tap_connection` is ignored, even when no tapping is pending.
  if (!extra_step3) {
    if (end.tap_connection) out.Attribute(kTapConnection).Value(*end.tap_connection).End("\n");
  } else if (tapping != nullptr && TappingPending()) {
    // Later calls skip the tapping until the flag is set again; a tapping of kind None uses it up
    // too, though it writes no line.
    TappingPending() = false;
    TappingLines(out, sink, *tapping);
  }
  if (end.continuation != 0) out.Attribute("CONTINUATION").End("\n");
  return S_OK;
}

}  // namespace mapping
