// Where a component's tappings sit: at one of its record's key points, or
// at a tapping port of its own, for the TAP-CONNECTION lines.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/geometry.h"

namespace geometry {

// The key points a record has, in PCF units. A point the record does not
// have is absent and matches no tapping (not even one at the origin).
struct KeyPoints {
  std::optional<ORNMathPoint> end1, end2, centre1, centre2, branch1, branch2;
  // Announced second points: the labels become "CP1"/"CP2" and "BP1"/"BP2".
  bool two_centres = false, two_branches = false;
};

enum class TappingKind { KeyPoint = 1, Port = 2 };

// What the tapping record of the attribute block is given.
struct TappingLocation {
  TappingKind kind = TappingKind::KeyPoint;
  std::string label;   // key points: "EP1", "CP", "BP2", …
  ORNMathPoint point;  // PCF units
  double size = 0;     // PCF bore units; kept from the previous port when this one's cannot be read
  ORNPtr<ORNBaseUnknown> port;  // the tapping port, for its end style
};

// Each locator looks at every tapping port of `component` and overwrites
// `location` for each one it accepts, so the last accepted port decides; a
// port that matches nothing, or whose position cannot be read, leaves it as
// it was. S_OK with `location` untouched for a part without tapping ports;
// E_FAIL for a null component or a tapping list the host cannot give.
// Port positions are host millimetres times `co_ords_scale`.

// Key points compared in this order: end 1, end 2, centre 1, centre 2,
// branch 1, branch 2 (points within 0.001 match).
HRESULT LocateTappingAtKeyPoints(ORNBaseUnknown* component, double co_ords_scale, const KeyPoints& points,
                                 std::optional<TappingLocation>& location);
// Three- and four-way components: "EP1", "EP2", "EP3", the centre "CP", then "EP4" when four ends are announced.
HRESULT LocateTappingAtEndPoints(ORNBaseUnknown* component, double co_ords_scale,
                                 const std::array<std::optional<ORNMathPoint>, 4>& ends,
                                 const std::optional<ORNMathPoint>& centre, bool four_ends,
                                 std::optional<TappingLocation>& location);
// Every tapping port is accepted, as a port (kind 2) at its own position.
HRESULT LocateTappingPorts(ORNBaseUnknown* component, double co_ords_scale, std::optional<TappingLocation>& location);

}  // namespace geometry
