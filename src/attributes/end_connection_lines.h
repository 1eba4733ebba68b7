// The END-CONNECTION, END-POSITION, TAP-CONNECTION and CONTINUATION lines
// of a component record, with the tapping's CO-ORDS line.
#pragma once

#include "host/result.h"
#include "attributes/attribute_block.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace mapping {

// With "LA_3DF_PCFExtraStep3" on the TAP-CONNECTION line states the tapping
// the record writer found (`tapping`, may be null) once, and clears
// TappingPending; off, it carries the resolved value. E_INVALIDARG for a
// missing component or an old-method sink without a stream; never fails after.
HRESULT WriteEndConnectionLines(ORNBaseUnknown* component, const pcf::PcfSink& sink, const EndConnectionInfo& end,
                                const TappingRecord* tapping);
// The same with "LA_3DF_PCFExtraStep3" as the caller read it.
HRESULT WriteEndConnectionLines(ORNBaseUnknown* component, const pcf::PcfSink& sink, const EndConnectionInfo& end,
                                const TappingRecord* tapping, bool extra_step3);

}  // namespace mapping
