// Tapping locators: the component's tapping ports compared with the key
// points its record has.
#include "geometry/tapping_locator.h"

#include <vector>

#include "host/isogen.h"

namespace geometry {
namespace {

// Matches a component's tapping ports with the points of its record. The public locators differ
// only in what they accept: two build an ordered table of labelled points and hand it to a shared
// matcher, the third takes each port as it is. All of them go through one walk that reads and
// scales the port positions. The caller's `location` carries over from port to port, so a later
// accepted port replaces an earlier one but may inherit its size.
constexpr double kSamePoint = 0.001;

// Holds pointers to the caller's optionals, not copies, so the key points must outlive the table.
// That holds here because each table is used within the call that builds it.
struct Candidate {
  const char* label;
  const std::optional<ORNMathPoint>* point;
};

// Calls `accept` with each tapping port's scaled position; ports whose position cannot be read are passed over.
template <class Accept>
HRESULT ForEachTappingPort(ORNBaseUnknown* component, double scale, Accept accept) {
  if (component == nullptr) return E_FAIL;
  auto tapping = Query<ORNIEnsTappingPart>(component);
  if (!tapping) return E_FAIL;
  ORNListValORNBaseUnknown_var ports, parts;
  if (FAILED(tapping->ListTappingPorts(ORNUnicodeString(), &ports, &parts)) || parts.Size() == 0) return E_FAIL;
  for (const auto& port : ports) {
    ORNMathPoint at;
    ORNMathDirection unused;
    if (!port || FAILED(ORNFluPortServices::GetPortPositionAndDirection(component, port.Get(), at, unused))) continue;
    // Scaled before the comparison, because the key points are in PCF units and the tolerance
    // applies to those.
    accept(port, at.Scaled(scale));
  }
  return S_OK;
}

// The port's nominal size into `size`; left as it was when it cannot be read.
void ReadPortSize(ORNBaseUnknown* component, const ORNPtr<ORNBaseUnknown>& port, double& size) {
  if (auto service = Query<ORNIL3dISOGenCreateComponent>(component)) (void)service->GetNominalSize(port, &size);
}

HRESULT LocateAt(ORNBaseUnknown* component, double co_ords_scale, const std::vector<Candidate>& candidates,
                 std::optional<TappingLocation>& location) {
  return ForEachTappingPort(component, co_ords_scale, [&](const ORNPtr<ORNBaseUnknown>& port, const ORNMathPoint& at) {
    for (const Candidate& c : candidates) {
      // The presence test must come first: it keeps an absent point from being dereferenced.
      if (!c.point->has_value() || !ORNL3dMathServices::CheckIfPointsAreSame(at, **c.point, kSamePoint)) continue;
      // Starts from the size already found. If the first port gave 100 and the second cannot be
      // read, the second location also says 100; with no earlier location it is 0.
      double size = location ? location->size : 0.0;
      ReadPortSize(component, port, size);
      location = TappingLocation{TappingKind::KeyPoint, c.label, at, size, port};
      // Leaves only the callback, so the first matching label wins for this port and the walk goes
      // on to the next port.
      return;
    }
  });
}

}  // namespace

HRESULT LocateTappingAtKeyPoints(ORNBaseUnknown* component, double co_ords_scale, const KeyPoints& p,
                                 std::optional<TappingLocation>& location) {
  // The table order is the priority among points that coincide: a tapping where an end and the
  // centre meet is labelled as the end.
  std::vector<Candidate> candidates = {{"EP1", &p.end1}, {"EP2", &p.end2}, {p.two_centres ? "CP1" : "CP", &p.centre1}};
  if (p.two_centres) candidates.push_back({"CP2", &p.centre2});
  candidates.push_back({p.two_branches ? "BP1" : "BP", &p.branch1});
  if (p.two_branches) candidates.push_back({"BP2", &p.branch2});
  return LocateAt(component, co_ords_scale, candidates, location);
}

HRESULT LocateTappingAtEndPoints(ORNBaseUnknown* component, double co_ords_scale,
                                 const std::array<std::optional<ORNMathPoint>, 4>& ends,
                                 const std::optional<ORNMathPoint>& centre, bool four_ends,
                                 std::optional<TappingLocation>& location) {
  // The centre stands before the fourth end, so "CP" wins over "EP4" where both lie on the
  // tapping.
  std::vector<Candidate> candidates = {{"EP1", &ends[0]}, {"EP2", &ends[1]}, {"EP3", &ends[2]}, {"CP", &centre}};
  if (four_ends) candidates.push_back({"EP4", &ends[3]});
  return LocateAt(component, co_ords_scale, candidates, location);
}

HRESULT LocateTappingPorts(ORNBaseUnknown* component, double co_ords_scale, std::optional<TappingLocation>& location) {
  return ForEachTappingPort(component, co_ords_scale, [&](const ORNPtr<ORNBaseUnknown>& port, const ORNMathPoint& at) {
    // The size is not read here: it is whatever `location` held on entry, or 0 when it was empty.
    // The label stays empty, as no key point is involved.
    location = TappingLocation{TappingKind::Port, std::string(), at, location ? location->size : 0.0, port};
  });
}

}  // namespace geometry
