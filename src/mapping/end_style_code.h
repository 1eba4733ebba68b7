// The ISO end style code of a component, or of one of its ends, as the
// record writers append it to an SKEY or write it on an END-POINT line.
#pragma once

#include <string>

#include "host/result.h"

class ORNBaseUnknown;

namespace mapping {

// Writes the two-character code and its terminator into `code` (at least 3
// bytes) when the mapping gives exactly two characters; another length
// leaves `code` as it was. `port` may be null, a port of the component, or
// (for a route) one of its route extremities. E_INVALIDARG without a
// component; E_FAIL, logged under "EndStyleMappingError" with the
// component's identifier and the end style text, when there is no end style
// or no mapping for it.
[[nodiscard]] HRESULT GetISOEndStyleCode(ORNBaseUnknown* component, char* code, ORNBaseUnknown* port);

// Why GetISOEndStyleCode found no code, in the user's terms: "it has no end
// style (V_EndStyle)" or "its end style \"RF\" has no row in ISOEndStyleMapping".
std::string MissingEndStyleCode(ORNBaseUnknown* component, ORNBaseUnknown* port);

// The same lookup asked as a question: true, with the code as above, when the
// end has an end style the mapping knows. Nothing is logged: a writer that
// only tests an end (is it flanged?) has no failure to report.
[[nodiscard]] bool FindISOEndStyleCode(ORNBaseUnknown* component, char* code, ORNBaseUnknown* port);

}  // namespace mapping
