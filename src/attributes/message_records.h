// The notes ISOGEN prints on the isometric: a message inside a component's
// record, or at the joint between two components, as "ISOMessageMapping"
// configures them.
#pragma once

#include "host/geometry_math.h"
#include "host/result.h"
#include "host/text.h"
#include "output/pcf_sink.h"

class ORNBaseUnknown;

namespace mapping {

inline constexpr const char* kDefaultMessageStatus = "UNDIMENSIONED";
inline constexpr const char* kRuleDefinedMessage = "Korvelandium_Defined";

// One message record: its keyword line (indented inside a record, at column 0
// with a CO-ORDS line at `position` for a joint), STATUS and TEXT. The text
// is `source` without its quotes, the rule's value of `keyword`, or the
// component's reference attribute named `source`. E_INVALIDARG for an empty
// source or keyword; E_FAIL for a joint message without position.
HRESULT WriteMessageRecord(ORNBaseUnknown* component, const pcf::PcfSink& sink, const ORNUnicodeString& source,
                           const ORNUnicodeString& keyword, const ORNUnicodeString& status, bool imbedded,
                           const ORNMathPoint* position);

// The record's own message: by its SKEY, else by its type keyword. Gaskets,
// nozzles and bolts carry none.
HRESULT WriteImbeddedMessages(ORNBaseUnknown* component, const pcf::PcfSink& sink, const char* keyword,
                              const char* skey);

// A message at each joint of the component that the run has not yet
// written one for: by the two SKEYs, the two end styles, or either side's
// type keyword and end style, at the joint that connection makes (two
// routes meet by any pair of their ends). A joint of two run components is
// stated by one of them whichever is written first: the one earlier along
// their pipeline, else the one with the smaller identifier (a part without
// messages leaves it to the other). A message is not written twice at one
// point: a weld part's two joints are one. Marks the joint in the run.
HRESULT WriteJointMessages(ORNBaseUnknown* component, const pcf::PcfSink& sink, const char* keyword, const char* skey);

}  // namespace mapping
