// SUPPORT records: a support the run reaches in its selection, and a support
// placed on a pipe's route, which the pipe writes where it sits.
#pragma once

#include "host/result.h"
#include "host/text.h"
#include "mapping/record_call.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;
class ORNICluISOAttributeMapping;
class ORNIL3dRoute;

namespace pcf {

// The support at 1-based route point `point` of `pipe`: "SUPPORT", CO-ORDS
// at that point with the pipe's nominal size, the SKEY the support's symbol
// gives the pipe, then the tail, whose one ITEM-CODE line names the
// support's item code, or the identifier of its reference when it has none;
// `item_code` (emptied first) receives what the record names. E_FAIL with
// nothing written when the point, the pipe's nominal size (0 included), the
// symbol, its classification or the reference cannot be read. A failing
// attribute block still answers S_OK: the record is there and the pipe lists it.
[[nodiscard]] HRESULT WritePipeSupportRecord(ORNBaseUnknown* support, ORNIL3dRoute* route, ORNBaseUnknown* pipe,
                                             ORNICluISOAttributeMapping* mapping, int point,
                                             ORNUnicodeString& item_code, const PcfSink& sink);

// The record writer of type code 250: "SUPPORT " with the support's own
// position (its port, or the middle of its two ports), then its tail.
[[nodiscard]] HRESULT WriteSupportRecord(const mapping::RecordCall& call);

// The keyword, CO-ORDS and SKEY lines of WriteSupportRecord. E_FAIL with
// nothing written when the support's geometry cannot be read or its size is 0.
[[nodiscard]] HRESULT WriteSupportHead(ORNBaseUnknown* support, const PcfSink& sink, const char* keyword_line,
                                       const mapping::Skey& skey);

}  // namespace pcf
