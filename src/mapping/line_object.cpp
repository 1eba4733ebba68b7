// Finding the logical line and the pipeline of an object through the host's
// groups, occurrence services and line descriptors.
#include "mapping/line_object.h"

#include "host/design.h"
#include "host/object_model.h"
#include "host/runtime.h"

namespace mapping {

// Two independent searches from an object to what groups it. GetLineObject follows either the
// linked descriptor or the object's first group, depending on a preference flag, while
// FindPipeline first resolves the object's occurrence in the context and takes that occurrence's
// first group. Both clear their output first, and success alone does not promise a non-null
// object.
HRESULT GetLineObject(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& line) {
  line.Reset();
  if (object == nullptr) return E_INVALIDARG;
  auto groupable = Query<ORNIEnsGroupable>(object);
  if (!groupable) return E_FAIL;
  auto preference = ORNIEscItmPreference::GetInterface();
  if (!preference) return E_UNEXPECTED;
  bool linked = false;
  // A flag that cannot be read counts as not linked, so the search goes through the groups.
  if (FAILED(preference->GetPreferenceFlag(&linked))) linked = false;

  if (linked) {
    auto physical = Query<ORNIEnsPhysical>(object);
    if (!physical) return E_FAIL;
    ORNPtr<ORNBaseUnknown> descriptor;
    if (SUCCEEDED(physical->GetLinkedDescriptor(descriptor.Put()))) {
      // Each failed step from here on leaves the line empty but still ends in S_OK.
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
  auto services = QueryOnTransient<ORNIEnsTechGenericServices>("ORNEnsTechServices");
  if (!services) return E_FAIL;
  ORNPtr<ORNBaseUnknown> found;
  // The group is resolved in the context; without one, the object serves as its own context.
  if (SUCCEEDED(services->GetGroupObjectInContext(first, context != nullptr ? context : object, found.Put())))
    line = found;
  return S_OK;
}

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
