// The component geometry answers a run keeps.
#include "mapping/kept_geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "mapping/table_access.h"
#include "output/pcf_output.h"
#include "output/run_units.h"

namespace mapping {
namespace {

// Slots by the object's address: the askers of one object come one after
// another, so a few hundred slots cover them and memory does not grow with
// the plant. An entry holds its object, so no other object takes its
// address, and the units it was read in (the service answers in the latest).
template <class Value>
struct Slot {
  ORNPtr<ORNBaseUnknown> object;
  double co_ords = 0, bore = 0;
  Value value{};
};
template <class Value, std::size_t N>
struct Slots {
  std::vector<Slot<Value>> slots = std::vector<Slot<Value>>(N);
  Slot<Value>& Of(ORNBaseUnknown* object) {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    return slots[((address >> 4) * 0x9E3779B97F4A7C15ULL >> 40) % N];
  }
};
using KeptEnds = Slots<geometry::PortPoints, 512>;
const KeptSlot<KeptEnds> kEnds;

template <class Value, std::size_t N, class Work>
geometry::Result<Value> Kept(const KeptSlot<Slots<Value, N>>& slot, ORNBaseUnknown* object, Work&& work) {
  const std::shared_ptr<Slots<Value, N>> kept = object != nullptr ? RunTables::Keep(slot) : nullptr;
  if (!kept) return work();
  const pcf::RunUnits& units = pcf::LatestRunUnits();
  const double co_ords = units.CoOrdsScale(), bore = units.BoreScale();
  Slot<Value>& at = kept->Of(object);
  if (at.object.Get() == object && at.co_ords == co_ords && at.bore == bore) return at.value;
  geometry::Result<Value> answer = work();
  if (answer) at = Slot<Value>{ORNPtr<ORNBaseUnknown>(object), co_ords, bore, *answer};
  return answer;
}

}  // namespace

geometry::Result<geometry::PortPoints> KeptEndPositionsAndSizes(ORNBaseUnknown* component,
                                                                const geometry::ComponentGeometry& geometry) {
  return Kept(kEnds, component, [&] { return geometry.EndPositionsAndSizes(); });
}

}  // namespace mapping
