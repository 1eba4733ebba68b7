// Selection handling of the isometric generator.
#include "generation/generator.h"

#include "host/design.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "pcf/error_log.h"

namespace {
constexpr const char* kMappingFailedSubject = "Attribute Mapping failed!!!!";
constexpr const char* kKeyPRMMappingError = "PRMMappingError";
}  // namespace

ORNL3dISOGenCreate::~ORNL3dISOGenCreate() {
  InputObjects.RemoveAll();
  SelectionKind = -1;
}

HRESULT ORNL3dISOGenCreate::SetInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                                            ORNBaseUnknown* representation_reference,
                                            ORNBaseUnknown* product_reference) {
  Occurrence.Reset();
  RepresentationReference.Reset();
  ProductReference.Reset();
  InputObjects.RemoveAll();
  if (occurrence == nullptr || objects.Size() == 0) return E_INVALIDARG;

  HRESULT hr = occurrence->QueryInterface(ORNIPLMNavOccurrence::IID, Occurrence.PutVoid());
  if (FAILED(hr)) (void)Occurrence.Detach();

  InputObjects.Reserve(objects.Size());
  for (const auto& object : objects) {
    if (auto route = Query<ORNIFluRouteOcc>(object)) {
      bool route_only = false;
      if (SUCCEEDED(route->IsRouteOnly(&route_only)) && route_only) continue;
    }
    InputObjects.Append(object);
  }

  if (representation_reference != nullptr) {
    RepresentationReference = ORNPtr<ORNBaseUnknown>(representation_reference);
    return hr;
  }
  if (product_reference != nullptr) {
    ProductReference = ORNPtr<ORNBaseUnknown>(product_reference);
    return hr;
  }
  if (Occurrence) {
    ORNPtr<ORNBaseUnknown> reference;
    if (FAILED(Occurrence->GetReference(reference.Put())) || !reference) return E_FAIL;
    ProductReference = Query<ORNBaseUnknown>(reference);
    if (!ProductReference) return E_FAIL;
  }
  return hr;
}

HRESULT ORNL3dISOGenCreate::GetAttributeMapping(ORNICluISOAttributeMapping** mapping) {
  if (mapping == nullptr) return E_INVALIDARG;
  *mapping = nullptr;
  auto service = QueryOnTransient<ORNICluISOAttributeMapping>("ORNPiping");
  if (!service) {
    pcf::LogCatalogError(kMappingFailedSubject, kKeyPRMMappingError);
    return E_FAIL;
  }
  *mapping = service.Detach();
  return S_OK;
}

HRESULT ORNL3dISOGenCreate::RunISOGen(const ORNUnicodeString&, const ORNUnicodeString&, const ORNUnicodeString&,
                                      const ORNUnicodeString&, const ORNUnicodeString&, const ORNUnicodeString&,
                                      const ORNUnicodeString&, ORNUnicodeString&, ORNListValORNUnicodeString&) {
  return E_NOTIMPL;
}

HRESULT ORNL3dISOGenCreate::ImportISOGenDrawings(const ORNUnicodeString&, const ORNListValORNUnicodeString&,
                                                 ORNUnicodeString&, bool*, bool*) {
  return E_NOTIMPL;
}

HRESULT ORNL3dISOGenCreate::GenerateIsometrics(bool*, bool*, ORNUnicodeString&, bool, int, bool*, bool*) {
  return E_NOTIMPL;
}

