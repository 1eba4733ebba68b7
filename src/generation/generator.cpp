// Selection handling of the isometric generator. Every entry point the host
// calls runs behind the barrier of barrier.h.
#include "generation/generator.h"

#include "generation/barrier.h"
#include "generation/naming.h"
#include "host/design.h"
#include "host/runtime.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "isogen/drawing_import.h"
#include "isogen/runner.h"
#include "output/error_log.h"

namespace {
// Keeps the caller's selection and drives a whole run on it: name the output, write the PCF, then
// run ISOGEN and import its drawings if asked. SetInputObjects comes first, because the base name
// and the drawing import read the stored fields; without an occurrence the name falls back to the
// time stamp. Public methods wrap a body in the barrier, and their recovery step either clears the
// selection or sets the error key.
constexpr const char* kMappingFailedSubject = "Attribute Mapping failed!!!!";
constexpr const char* kKeyPRMMappingError = "PRMMappingError";
}  // namespace

// Members are destroyed in reverse order, so the list, declared first, would otherwise be the last
// to let go of its objects.
ORNL3dISOGenCreate::~ORNL3dISOGenCreate() {
  InputObjects.RemoveAll();
  SelectionKind = ORN_SELECTION_NONE;
}

HRESULT ORNL3dISOGenCreate::SetInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                                            ORNBaseUnknown* representation_reference,
                                            ORNBaseUnknown* product_reference) {
  // A selection cut short by an exception is no selection.
  const auto clear = [this](HRESULT) { ClearSelection(); };
  // Recovery runs for exceptions only. A failure code returned normally leaves in place whatever
  // the body had stored by then.
  return generation::Barrier(
      [&] { return SelectInputObjects(occurrence, objects, representation_reference, product_reference); }, clear);
}

// SelectionKind and the keyword lists are left alone, as they are not set by SetInputObjects.
void ORNL3dISOGenCreate::ClearSelection() noexcept {
  Occurrence.Reset();
  RepresentationReference.Reset();
  ProductReference.Reset();
  InputObjects.RemoveAll();
}

HRESULT ORNL3dISOGenCreate::SelectInputObjects(ORNBaseUnknown* occurrence, const ORNListValORNBaseUnknown_var& objects,
                                               ORNBaseUnknown* representation_reference,
                                               ORNBaseUnknown* product_reference) {
  // Clearing comes before the argument check, so a call rejected with E_INVALIDARG also drops the
  // previous selection.
  Occurrence.Reset();
  RepresentationReference.Reset();
  ProductReference.Reset();
  InputObjects.RemoveAll();
  if (occurrence == nullptr || objects.Size() == 0) return E_INVALIDARG;

  HRESULT hr = occurrence->QueryInterface(ORNIPLMNavOccurrence::IID, Occurrence.PutVoid());
  // A failed query hands over no reference, so the pointer is detached rather than released. The
  // failure code stays in hr while the objects are still collected, and is returned at the end.
  if (FAILED(hr)) (void)Occurrence.Detach();

  InputObjects.Reserve(objects.Size());
  for (const auto& object : objects) {
    // Only a route that positively reports itself route-only is skipped; if the question fails,
    // the object stays. Three objects with one such route give a list of two, and a selection of
    // nothing but such routes gives an empty list without an error.
    if (auto route = Query<ORNIFluRouteOcc>(object)) {
      bool route_only = false;
      if (SUCCEEDED(route->IsRouteOnly(&route_only)) && route_only) continue;
    }
    InputObjects.Append(object);
  }

  // At most one of the two references gets set: the representation wins, and a product passed
  // along with it is ignored.
  if (representation_reference != nullptr) {
    RepresentationReference = ORNPtr<ORNBaseUnknown>(representation_reference);
    return hr;
  }
  if (product_reference != nullptr) {
    ProductReference = ORNPtr<ORNBaseUnknown>(product_reference);
    return hr;
  }
  // With neither reference given, the occurrence's own reference serves as the product.
  if (Occurrence) {
    ORNPtr<ORNBaseUnknown> reference;
    if (FAILED(Occurrence->GetReference(reference.Put())) || !reference) return E_FAIL;
    ProductReference = Query<ORNBaseUnknown>(reference);
    if (!ProductReference) return E_FAIL;
  }
  return hr;
}

HRESULT ORNL3dISOGenCreate::GetAttributeMapping(ORNICluISOAttributeMapping** mapping) {
  // Checked ahead of the barrier because the next line writes through the pointer; from there on a
  // failing call leaves the caller a null.
  if (mapping == nullptr) return E_INVALIDARG;
  *mapping = nullptr;
  return generation::Barrier(
      [&] {
        // Detach below passes the reference to the caller, who has to release it.
        auto service = QueryOnTransient<ORNICluISOAttributeMapping>(ORN_PIPING_LATE_TYPE);
        if (!service) {
          (void)pcf::LogCatalogError(kMappingFailedSubject, kKeyPRMMappingError);
          return E_FAIL;
        }
        *mapping = service.Detach();
        return S_OK;
      },
      [](HRESULT) {});
}

HRESULT ORNL3dISOGenCreate::RunISOGen(const ORNUnicodeString& base_name, const ORNUnicodeString& pcf_path,
                                      const ORNUnicodeString& root_path, const ORNUnicodeString& project_path,
                                      const ORNUnicodeString& style_path, const ORNUnicodeString& reserved1,
                                      const ORNUnicodeString& reserved2, ORNUnicodeString& error_key,
                                      ORNListValORNUnicodeString& drawings) {
  return generation::Barrier(
      [&] {
        return isogen::RunISOGen(base_name, pcf_path, root_path, project_path, style_path, reserved1, reserved2,
                                 error_key, drawings);
      },
      [&](HRESULT hr) { generation::SetExceptionKey(error_key, hr); });
}

HRESULT ORNL3dISOGenCreate::ImportISOGenDrawings(const ORNUnicodeString& base_name,
                                                 const ORNListValORNUnicodeString& drawings,
                                                 ORNUnicodeString& error_key, bool* drawings_only,
                                                 bool* save_as_reference) {
  // These are borrowed pointers into this object, so the selection must not be replaced while the
  // import runs.
  const isogen::GeneratorFields fields{Occurrence.Get(), &InputObjects, RepresentationReference.Get(),
                                       ProductReference.Get()};
  return generation::Barrier(
      [&] {
        return isogen::ImportISOGenDrawings(fields, base_name, drawings, error_key, drawings_only, save_as_reference);
      },
      [&](HRESULT hr) { generation::SetExceptionKey(error_key, hr); });
}

HRESULT ORNL3dISOGenCreate::GenerateIsometrics(bool* run_isogen, bool* import_drawings, ORNUnicodeString& error_key,
                                               bool drawings_only, int selection_kind, bool* split_points,
                                               bool* save_as_reference) {
  // GenerateAll collects keys in a local string that is lost when an exception unwinds it, so the
  // key is set here on the caller's string.
  return generation::Barrier(
      [&] {
        return GenerateAll(run_isogen, import_drawings, error_key, drawings_only, selection_kind, split_points,
                           save_as_reference);
      },
      [&](HRESULT hr) { generation::SetExceptionKey(error_key, hr); });
}

HRESULT ORNL3dISOGenCreate::GenerateAll(bool* run_isogen, bool* import_drawings, ORNUnicodeString& error_key,
                                        bool drawings_only, int selection_kind, bool* split_points,
                                        bool* save_as_reference) {
  error_key = ORNUnicodeString();
  // Steps write their key here and only fail() hands it out, so a successful run returns an empty
  // error_key. fail() also turns the step's code into E_FAIL: an E_OUTOFMEMORY from RunISOGen
  // survives only as the key "OutOfMemoryError".
  ORNUnicodeString local_key;
  auto fail = [&] {
    error_key = local_key;
    return E_FAIL;
  };

  bool from_object = false;
  // Also stores selection_kind in SelectionKind, so it has to stay ahead of GeneratePCF.
  ORNUnicodeString base_name = generation::BuildBaseName(*this, selection_kind, from_object);
  generation::PcfPaths paths;
  // The uniqueness step tests paths.pcf, so the paths must be resolved first. It then changes name
  // and paths together: if P1.pcf is taken, both move on to P1_A.
  if (FAILED(generation::ResolvePcfPaths(base_name, paths, local_key))) return fail();
  // Time-stamp names are made unique too: two runs in the same second would
  // otherwise write one file and lose the first run's PCF.
  if (FAILED(generation::MakeBaseNameUnique(base_name, paths, local_key))) return fail();

  HRESULT hr = GeneratePCF(paths.pcf, paths.error_log, local_key, split_points);
  if (FAILED(hr)) return fail();
  // The PCF's own key ("SuccessMessage" at best) must not be handed out for
  // a later step that fails without a key of its own.
  local_key = ORNUnicodeString();

  ORNListValORNUnicodeString drawings;
  if (run_isogen != nullptr && *run_isogen) {
    hr = RunISOGen(base_name, paths.pcf, paths.root, paths.project, paths.style, ORNUnicodeString(),
                   ORNUnicodeString(), local_key, drawings);
    if (FAILED(hr)) return fail();
  }
  if (import_drawings != nullptr && *import_drawings) {
    generation::ApplyRegressionDrawings(drawings);
    // Import may be requested without an ISOGEN run; the list is then empty unless regression
    // drawings were added, and the import is skipped.
    if (drawings.Size() > 0) {
      // drawings_only is this method's own copy, so a change made by the import does not reach the
      // caller, unlike one to save_as_reference.
      hr = ImportISOGenDrawings(base_name, drawings, local_key, &drawings_only, save_as_reference);
      if (FAILED(hr)) return fail();
    }
  }
  return hr;
}

