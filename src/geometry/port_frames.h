// A port's frame and a component's reference up direction, for the
// direction attributes of the component attribute block.
#pragma once

#include "host/geometry.h"

namespace geometry {

// Position, alignment and orientation of `port` of `component`, in host
// units. E_INVALIDARG for a null handle; E_FAIL for a component without a
// navigation occurrence, a routed component, a port that is not a PLM port or
// a frame the host cannot give.
HRESULT GetPortFrame(ORNBaseUnknown* component, ORNBaseUnknown* port, ORNMathPoint& position,
                     ORNMathDirection& alignment, ORNMathDirection& orientation);

// X x Y of the component's fluid reference axis system, placed by the
// component's position. E_FAIL when the component has no such axis system or
// no position. A zero result is the x axis, as the host has it.
HRESULT GetReferenceUpDirection(ORNPtr<ORNBaseUnknown> component, ORNMathDirection& up);

}  // namespace geometry
