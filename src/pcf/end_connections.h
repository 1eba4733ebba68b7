// The end-connection pass: after every component record, one
// END-CONNECTION-EQUIPMENT or END-CONNECTION-PIPELINE record for each joint
// of a selected component with equipment, a nozzle, or piping outside the
// selection or on another line. The joint of two selected parts of two lines
// is written once, from the part with the smaller identifier, whose record
// names the other part's spool and line: the same in any order of selection.
#pragma once

#include "host/lists.h"
#include "host/result.h"
#include "output/pcf_sink.h"

class ORNICluISOAttributeMapping;
class ORNIPLMNavOccurrence;

namespace pcf {

// Two joint positions within this many host millimetres are one joint: a
// joint reached through two parts' ports may differ in the last bits.
inline constexpr double kJointTolerance = 0.01;

// E_INVALIDARG without occurrence, objects or mapping, or with an old-method
// sink without a stream. An object (or one of its joints) the host cannot
// answer for is skipped and appended to `unusable` (once), and the pass goes
// on; the result is then E_FAIL. A record that cannot be written ends the
// pass with E_FAIL. With "LA_3DF_PCFGeneration" off nothing is written.
HRESULT WriteEndConnections(ORNIPLMNavOccurrence* occurrence, const ORNListValORNBaseUnknown_var& objects,
                            ORNICluISOAttributeMapping* mapping, const PcfSink& sink,
                            ORNListValORNBaseUnknown_var& unusable);

}  // namespace pcf
