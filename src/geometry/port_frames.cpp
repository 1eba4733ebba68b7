// Port frames from the host's port data; the reference up direction from
// the component's axis systems.
#include "geometry/port_frames.h"

#include "host/design.h"

namespace geometry {

HRESULT GetPortFrame(ORNBaseUnknown* component, ORNBaseUnknown* port, ORNMathPoint& position,
                     ORNMathDirection& alignment, ORNMathDirection& orientation) {
  if (component == nullptr || port == nullptr) return E_INVALIDARG;
  auto occurrence = Query<ORNIPLMNavOccurrence>(component);
  if (!occurrence || !Query<ORNIPLMPort>(port) || Query<ORNIFluRouteOcc>(component)) return E_FAIL;
  const ORNL3dPortDataEnsPort data(occurrence.Get(), port);
  // The frame is read into locals and copied out only when all three reads succeed, so a failure
  // leaves the caller's values as they were.
  ORNMathPoint at;
  ORNMathDirection along, up;
  if (FAILED(data.GetPortPosition(at, occurrence.Get(), 0)) || FAILED(data.GetPortAlignment(along, occurrence.Get())) ||
      FAILED(data.GetPortOrientation(up, occurrence.Get())))
    return E_FAIL;
  position = at;
  alignment = along;
  orientation = up;
  return S_OK;
}

HRESULT GetReferenceUpDirection(ORNPtr<ORNBaseUnknown> component, ORNMathDirection& up) {
  if (!component) return E_INVALIDARG;
  auto descendants = Query<ORNIDescendants>(component);
  auto movable = Query<ORNIFluMovable>(component);
  if (!descendants || !movable) return E_FAIL;
  ORNListValORNBaseUnknown_var axes;
  if (FAILED(descendants->GetAllChildren(ORN_AXIS_SYSTEM_TYPE, &axes))) return E_FAIL;
  for (const auto& item : axes) {
    auto alias = Query<ORNIAlias>(item);
    ORNUnicodeString name;
    // Axis systems without a readable alias are passed over like those with another name. The
    // first one that matches settles the result: if its vectors or the component's position cannot
    // be read, the call fails without trying the rest.
    if (!alias || FAILED(alias->GetAlias(&name)) || !name.IsIdentical(ORN_FLUID_REFERENCE_AXIS)) continue;
    auto axis = Query<ORNIMf3DAxisSystem>(item);
    ORNMathVector x, y;
    if (!axis || FAILED(axis->GetVectors(&x, &y))) return E_FAIL;
    ORNMathAxis placement;
    if (FAILED(movable->GetAbsPosition(&placement))) return E_FAIL;
    // The cross product is in the component's own axes, so it is taken through the placement to
    // become a global direction. Parallel x and y vectors give a zero product, for which no
    // direction can be formed.
    const auto placed = ORNMathDirection::FromVector(placement.ToGlobal(x.Cross(y)));
    up = placed ? *placed : ORNMathDirection();
    return S_OK;
  }
  return E_FAIL;
}

}  // namespace geometry
