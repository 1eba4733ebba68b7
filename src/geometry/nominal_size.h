// The nominal size of a component or port in PCF bore units, from its
// "V_NominalSize" text through the nominal size mapping.
#pragma once

#include <string>

#include "host/unknown.h"

namespace geometry {

// `bore_scale` is the run's bore factor times 0.001 (PCF bore units per mm).
// S_OK and `size` untouched when the attribute reads "<Unset>"; E_FAIL when
// the attribute, the mapping or the length cannot be read, or it is not
// positive; `why`, when given, then says which in the user's terms.
HRESULT ReadNominalSize(ORNBaseUnknown* object, double bore_scale, double& size, std::string* why = nullptr);

}  // namespace geometry
