// Finding the logical line and the pipeline of an object through the host's
// groups, occurrence services and line descriptors.
#include "mapping/line_object.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "host/design.h"
#include "host/object_model.h"
#include "host/runtime.h"
#include "mapping/table_access.h"

namespace mapping {
namespace {

const KeptSlot<ORNPtr<ORNIEnsTechGenericServices>> kTechServices;

// The lines found lately, by object and context: the end connections, the
// joint messages and the header ask it of a part and of each neighbour, near
// one another in the run's order, so a few thousand slots cover them and
// memory does not grow with the plant. An entry holds its objects, so no
// other object takes their addresses; kept with the run's tables, it goes when
// the host's tables version moves (a fault counting a call moves it).
constexpr std::size_t kLineSlots = 4096;
struct LineSlot {
  ORNPtr<ORNBaseUnknown> object, context, line;
  HRESULT result = S_OK;
};
struct KeptLines {
  std::vector<LineSlot> slots = std::vector<LineSlot>(kLineSlots);
};
const KeptSlot<KeptLines> kLines;

LineSlot& SlotOf(KeptLines& kept, ORNBaseUnknown* object, ORNBaseUnknown* context) {
  const auto a = reinterpret_cast<std::uintptr_t>(object), b = reinterpret_cast<std::uintptr_t>(context);
  return kept.slots[(((a >> 4) ^ (b >> 3) * 31) * 0x9E3779B97F4A7C15ULL >> 40) % kLineSlots];
}

HRESULT LineAfresh(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& line);

}  // namespace

HRESULT GetLineObject(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& line) {
  line.Reset();
  if (object == nullptr) return E_INVALIDARG;
  const std::shared_ptr<KeptLines> kept = RunTables::Keep(kLines);
  if (!kept) return LineAfresh(object, context, line);
  LineSlot& slot = SlotOf(*kept, object, context);
  if (slot.object.Get() == object && slot.context.Get() == context) {
    line = slot.line;
    return slot.result;
  }
  const HRESULT hr = LineAfresh(object, context, line);
  slot = LineSlot{ORNPtr<ORNBaseUnknown>(object), ORNPtr<ORNBaseUnknown>(context), line, hr};
  return hr;
}

namespace {

HRESULT LineAfresh(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& line) {
  auto groupable = Query<ORNIEnsGroupable>(object);
  if (!groupable) return E_FAIL;
  auto preference = ORNIEscItmPreference::GetInterface();
  if (!preference) return E_UNEXPECTED;
  bool linked = false;
  if (FAILED(preference->GetPreferenceFlag(&linked))) linked = false;

  if (linked) {
    auto physical = Query<ORNIEnsPhysical>(object);
    if (!physical) return E_FAIL;
    ORNPtr<ORNBaseUnknown> descriptor;
    if (SUCCEEDED(physical->GetLinkedDescriptor(descriptor.Put()))) {
      if (auto virtual_descriptor = Query<PLMIOmbVirtualObjectDescriptor>(descriptor)) {
        const ORNPLMOccurrenceWrapper wrapper(virtual_descriptor.Get());
        ORNPtr<ORNBaseUnknown> found;
        if (SUCCEEDED(wrapper.GetPLMNavOccurrenceObject(ORNBaseUnknown::IID, found.PutVoid()))) line = found;
      }
    }
    return S_OK;
  }

  ORNListValORNBaseUnknown_var groups;
  if (FAILED(groupable->ListGroups(&groups)) || groups.Size() == 0) return E_FAIL;
  ORNBaseUnknown* first = groups.At1(1).Get();
  if (first == nullptr) return E_FAIL;
  auto services = KeptService("ORNEnsTechServices", kTechServices);
  if (!services) return E_FAIL;
  ORNPtr<ORNBaseUnknown> found;
  if (SUCCEEDED(services->GetGroupObjectInContext(first, context != nullptr ? context : object, found.Put())))
    line = found;
  return S_OK;
}

}  // namespace

PipelineSearch FindPipeline(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& pipeline) {
  pipeline.Reset();
  ORNPtr<ORNIOccurrenceServices> services;
  if (FAILED(ORNGetOccurrenceServices(services)) || !services) return PipelineSearch::Unavailable;
  ORNPtr<ORNBaseUnknown> occurrence;
  if (FAILED(services->GetObjectOccurrence(object, context, occurrence.Put()))) return PipelineSearch::Unavailable;
  auto groupable = Query<ORNIEnsGroupable>(occurrence);
  if (!groupable) return PipelineSearch::Unavailable;
  ORNListValORNBaseUnknown_var groups;
  // A failed listing is reported like an empty one, as NoGroup.
  if (FAILED(groupable->ListGroups(&groups)) || groups.Size() == 0) return PipelineSearch::NoGroup;
  pipeline = groups.At1(1);
  return PipelineSearch::Found;
}

}  // namespace mapping
