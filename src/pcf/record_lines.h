// The lines of a component record that are not points: the keyword line,
// SKEY and ANGLE.
#pragma once

#include "host/result.h"
#include "mapping/record_call.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace pcf {

// A column-0 keyword line, written exactly as given ("FLANGE \n").
HRESULT WriteKeywordLine(const char* line, const PcfSink& sink);
// "    SKEY <skey> \n"; an empty SKEY leaves the label and " \n".
HRESULT WriteSkeyLine(const char* skey, const PcfSink& sink);
// "    ANGLE <hundredths of a degree>\n".
HRESULT WriteAngleLine(int hundredths, const PcfSink& sink);

// Appends the two-character end style code of `component` (of its `port`
// when given) to a two-character SKEY, the writer's own copy; false when the
// lookup failed (it logs its own entry). Other SKEYs are left as they are.
// With `required`, a record that fails without the code: the failure's
// reason is noted for the run.
bool AppendEndStyleCode(ORNBaseUnknown* component, ORNBaseUnknown* port, mapping::Skey& skey, bool required = false);

}  // namespace pcf
