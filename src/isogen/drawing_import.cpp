// The drawing import: drawing given or created, generated isometric view,
// one sheet per drawing file, view renaming and saving the new drawing.
#include "isogen/drawing_import.h"

#include <array>
#include <cmath>
#include <new>

#include "host/design.h"
#include "host/runtime.h"

namespace isogen {
namespace {

constexpr const char* kDrawingNamePrefix = "ISOGEN";
constexpr const char* kDrawingNameSuffix = ".1";
constexpr const char* kSavedNameAttribute = "V_Name";
constexpr const char* kStandardRecordName = "ISOImportDftStandard";
constexpr int kStandardRecordVersion = 1;

// Where the generated view sits on its sheet and how it is drawn.
constexpr std::array<double, 2> kIsometricViewPosition{350.0, 250.0};
constexpr double kIsometricSheetScale = 1.0;
constexpr int kViewFactoryOption1 = 1;
constexpr int kViewFactoryOption2 = 0;
constexpr int kShowAttribute = 1;
constexpr int kVisPropertyType = 7;
constexpr int kReadable = 4;  // ORNFileAccess mode

// The given directions are rounded, so they are made unit length here.
std::array<double, 3> Unit(std::array<double, 3> d) {
  // The direction must not be null, since its length is the divisor.
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (double& c : d) c /= length;
  return d;
}

// The sketch's projection (east to the right and down, north to the right and
// up, seen from the south-east), so the model view reads like the sheets.
ORNMathPlane IsometricPlane() {
  ORNMathPlane plane;
  plane.origin = {0.0, 0.0, 0.0};
  plane.u = Unit({0.707106781, 0.707106781, 0.0});
  plane.v = Unit({-0.40824829, 0.40824829, 0.816496581});
  return plane;
}

// The file name part of a drawing path (with its extension).
ORNUnicodeString FileNamePart(const ORNUnicodeString& path) {
  ORNUnicodeString directory, name;
  ZQYSysPath(path).split(directory, name);
  return name;
}

// The object's identity, so that two handles on the same object compare equal.
ORNPtr<ORNBaseUnknown> Identity(const ORNPtr<ORNBaseUnknown>& object) { return Query<ORNBaseUnknown>(object); }

// Renames every view of the drawing but the generated one. Sheets and views
// that do not answer are passed over, as is a failing rename or refresh.
void RenameImportedViews(ORNIDftDrawing& drawing) {
  ORNListValORNBaseUnknown_var sheets;
  if (FAILED(drawing.GetSheets(&sheets))) return;
  const ORNUnicodeString keep(kIsometricViewName);
  // The walk covers the whole drawing, not just the sheet added last, so views that a given
  // drawing already had are renamed too.
  for (const auto& sheet_object : sheets) {
    auto sheet = Query<ORNIDftSheet>(sheet_object);
    if (!sheet) continue;
    ORNListValORNBaseUnknown_var views;
    if (FAILED(sheet->GetViews(&views))) continue;
    for (const auto& view_object : views) {
      if (!Query<ORNIDftView>(view_object)) continue;
      auto owner = Query<ORNIOwner>(view_object);
      if (!owner) continue;
      ORNUnicodeString name;
      // The generated view is recognised by its exact name alone, the one AddIsometricView gave
      // it. A view whose name cannot be read is left as it is.
      if (FAILED(owner->GetName(name)) || name.IsIdentical(keep)) continue;
      (void)owner->SetName(kImportedViewName);
      if (auto view = Query<ORNIView>(view_object)) (void)view->Refresh();
    }
  }
}

// Step by step as the import goes; every failure here becomes "DrawingGenError".
class DrawingImport {
 public:
  DrawingImport(const GeneratorFields& fields, const ORNUnicodeString& base_name,
                const ORNListValORNUnicodeString& drawings, bool drawings_only, bool save_as_reference)
      : fields_(fields),
        base_name_(base_name),
        drawings_(drawings),
        drawings_only_(drawings_only),
        save_as_reference_(save_as_reference) {}

  // A drawing made here that cannot be completed is discarded, so a failed
  // import never leaves a half-built document behind.
  HRESULT Run() {
    HRESULT hr = E_FAIL;
    try {
      hr = Import();
    } catch (...) {
      // The drawing is discarded before the exception travels on to ImportISOGenDrawings, which
      // turns it into a result code.
      Discard();
      throw;
    }
    if (FAILED(hr)) Discard();
    return hr;
  }

 private:
  void Discard() {
    // Only a drawing made by CreateDrawing is deleted. A given drawing belongs to the caller and
    // stays, with whatever sheets were added before the failure. The result is ignored because the
    // import has already failed.
    if (created_) (void)ORNDftDrawingPLMServices::DeleteDrawingRepReference(representation_.Get());
  }

  HRESULT Import() {
    // The two switches are read in different ways, and both before CreateDrawing, which picks the
    // drawing's name from them.
    pcf_generation_ = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
    import_dwg_ = orn::sw::DomainSwitchOn(orn::sw::kISOGENimportDWG);
    // A listed drawing that is not there (a runner that failed, a log of
    // another run) is found before anything is changed, in a given drawing too.
    for (const auto& path : drawings_)
      if (ORNFileAccess(ORNConvertTo8Bit(path).c_str(), kReadable) != 0) return E_FAIL;

    // The objects to show are settled before any drawing is created or opened, so an unusable
    // selection fails without touching a document. With drawings_only_ the list stays empty and no
    // view is generated.
    ORNListValORNBaseUnknown_var shown;
    if (!drawings_only_) {
      if (FAILED(ListObjectsToProject(fields_, shown)) || shown.Size() == 0) return E_FAIL;
    }
    if (const HRESULT hr = fields_.representation_reference ? TakeGivenDrawing() : CreateDrawing(); FAILED(hr))
      return hr;
    // From here on both kinds of drawing are handled alike: the root is taken from
    // representation_, whether it was given or just created.
    if (FAILED(ORNDftDrawingPLMServices::GetDrawingRoot(representation_.Get(), drawing_.Put())) || !drawing_)
      return E_FAIL;
    if (!drawings_only_)
      if (const HRESULT hr = AddIsometricView(shown); FAILED(hr)) return hr;
    for (const auto& path : drawings_)
      if (const HRESULT hr = ImportDrawingFile(path); FAILED(hr)) return hr;
    // A given drawing is changed in place and not saved here.
    if (created_) return SaveCreatedDrawing();
    return S_OK;
  }

  HRESULT TakeGivenDrawing() {
    representation_ = Query<ORNIPsiRepresentationReference>(fields_.representation_reference);
    return representation_ ? S_OK : E_FAIL;
  }

  // Finds the product reference that will hold the drawing, creates the representation with a
  // standard and a sheet style, and works out the name. The name is only stored in drawing_name_;
  // SaveCreatedDrawing applies it once the content is complete.
  HRESULT CreateDrawing() {
    auto product = Query<ORNIPrdObject>(fields_.product_reference);
    if (!product) return E_FAIL;
    bool is_reference = false;
    if (FAILED(product->IsReference(&is_reference))) return E_FAIL;
    ORNPtr<ORNBaseUnknown> reference;
    // The product may be a reference itself or an instance of one; an instance is followed to its
    // reference, because the representation instances are queried there.
    if (is_reference) {
      reference = ORNPtr<ORNBaseUnknown>(fields_.product_reference);
    } else if (FAILED(product->GetReferenceObject(reference.Put())) || !reference) {
      return E_FAIL;
    }
    rep_instances_ = Query<ORNIPLMRepInstances>(reference);
    // Both are checked before anything is created. The representation instances are required even
    // with save_as_reference_, although only the other way of saving uses them.
    if (!rep_instances_ || !ORNGetPLOFactory()) return E_FAIL;

    ORNUnicodeString standard;
    // With the recorded behaviour below version 1 the first available standard is taken; otherwise
    // the standard comes from the settings, and an empty setting is a failure rather than a reason
    // to fall back on the list.
    if (ORNEscVariablesManager::GetRecordRGTVersion(kStandardRecordName, kStandardRecordVersion) == 0) {
      ORNListValORNUnicodeString standards;
      if (FAILED(ORNDftDrawingPLMServices::GetAvailableDrawingStandards(standards)) || standards.Size() == 0)
        return E_FAIL;
      standard = standards.At1(1);
    } else if (FAILED(ORNEnsSettingServices::GetImportDraftingStandard(standard)) || standard.IsEmpty()) {
      return E_FAIL;
    }
    ORNListValORNUnicodeString styles;
    if (FAILED(ORNDftDrawingPLMServices::GetListOfSheetStyles(standard, styles)) || styles.Size() == 0)
      return E_FAIL;
    if (FAILED(ORNDftDrawingPLMServices::CreateDrawingRepReference(standard, styles.At1(1), 0, nullptr, nullptr,
                                                                    representation_.Put())) ||
        !representation_)
      return E_FAIL;
    // Set as soon as the representation exists, so that a failure or exception in any later step
    // makes Run delete it.
    created_ = true;

    const bool named_by_base = pcf_generation_ && !base_name_.IsEmpty();
    // The import switch wins over the base name. With a first file "/out/A1.dwg" the name is
    // "A1.dwg.1". Otherwise a base name "P100" gives "P100.1" when PCF generation is on and
    // "ISOGENP100.1" when it is off. Reading the first file is valid because ImportISOGenDrawings
    // refuses an empty list.
    if (import_dwg_) {
      ZQYSysPath name(FileNamePart(drawings_.At1(1)));
      name.AddExtension("1");
      drawing_name_ = name.GetAsString();
    } else if (named_by_base) {
      drawing_name_ = ORNUnicodeString(base_name_).Append(kDrawingNameSuffix);
    } else {
      drawing_name_ = ORNUnicodeString(kDrawingNamePrefix).Append(base_name_).Append(kDrawingNameSuffix);
    }
    // This depends on the base name and the PCF switch alone, so the identifier is set even when
    // the drawing's name came from the imported file.
    if (named_by_base && FAILED(ORNEnsPLMServices::SetPLMID(representation_.Get(), base_name_))) return E_FAIL;
    return S_OK;
  }

  HRESULT AddIsometricView(const ORNListValORNBaseUnknown_var& shown) {
    ORNListValORNBaseUnknown_var paths;
    // All or nothing: one object that is no product, or has no path, fails the import instead of
    // yielding a view with parts left out.
    for (const auto& object : shown) {
      if (!object || !Query<ORNIPrdObject>(object)) return E_FAIL;
      ORNPtr<ORNPathElement> path;
      if (FAILED(GetOccurrencePath(object, path)) || !path) return E_FAIL;
      paths.Append(ORNPtr<ORNBaseUnknown>(path));
    }
    ORNPtr<ORNIDftSheet> sheet;
    if (FAILED(drawing_->GetActiveSheet(sheet.Put())) || !sheet) return E_FAIL;
    if (FAILED(sheet->SetScale(kIsometricSheetScale))) return E_FAIL;
    ORNPtr<ORNIDftGenViewFactory> factory;
    if (FAILED(sheet->GetGenViewFactory(factory.Put())) || !factory) return E_FAIL;
    ORNPtr<ORNIDftView> view;
    if (FAILED(factory->CreateView(kIsometricViewPosition, IsometricPlane(), paths, ORNUnicodeString(),
                                   kViewFactoryOption1, kViewFactoryOption2, view.Put())) ||
        !view)
      return E_FAIL;
    auto owner = Query<ORNIOwner>(view);
    // The name is essential, not cosmetic: without it RenameImportedViews would take this view for
    // an imported one and rename it.
    if (!owner || FAILED(owner->SetName(kIsometricViewName))) return E_FAIL;
    ShowSheet(*sheet);
    return S_OK;
  }

  // Making the sheet shown is the host's display business; the drawing is
  // complete without it, so its failures are not the import's.
  void ShowSheet(ORNIDftSheet& sheet) {
    // The properties are set first and the event is sent afterwards, with the sheet's path and the
    // same property type. Each step needs the one before, so the first that fails ends the
    // attempt.
    auto properties = Query<ORNIVisProperties>(&sheet);
    if (!properties) return;
    ORNVisPropertiesValues values;
    values.SetShowAttr(kShowAttribute);
    if (FAILED(properties->SetPropertiesAtt(values, kVisPropertyType))) return;
    ORNPtr<ORNPathElement> path;
    if (FAILED(sheet.GetPathElement(path.Put())) || !path) return;
    auto events = Query<ORNIModelEvents>(drawing_);
    if (!events) return;
    (void)events->Dispatch(ORNModifyVisProperties(path.Get(), kVisPropertyType));
  }

  HRESULT ImportDrawingFile(const ORNUnicodeString& path) {
    ORNPtr<ORNIDftSheet> sheet;
    // Each file gets a sheet of its own, named after the file with its extension, and is imported
    // into that sheet's main view.
    if (FAILED(drawing_->AddSheet(FileNamePart(path), sheet.Put())) || !sheet) return E_FAIL;
    ORNPtr<ORNIDftView> view;
    if (FAILED(sheet->GetMainView(view.Put())) || !view) return E_FAIL;
    auto import = Query<ORNIDrwImport2DCADFile>(view);
    // The import object is told the file before it is asked to import it, and both calls get the
    // full path.
    if (!import || FAILED(import->SetFileToImport(path)) || FAILED(import->ImportFile(path))) return E_FAIL;
    RenameImportedViews(*drawing_);
    return S_OK;
  }

  HRESULT SaveCreatedDrawing() {
    // There are two ways to save. Normally the representation is added under the product reference
    // with drawing_name_ as the instance name. With save_as_reference_ no instance is made: the
    // name is stored as an attribute first, so that SaveRef finds it in place.
    if (!save_as_reference_)
      return SUCCEEDED(rep_instances_->AddRepInstance(representation_.Get(), drawing_name_)) ? S_OK : E_FAIL;
    if (FAILED(ORNEnsPLMServices::SetAttribute(representation_.Get(), kSavedNameAttribute, drawing_name_)))
      return E_FAIL;
    return SUCCEEDED(ORNEnsProdServices::SaveRef(representation_.Get())) ? S_OK : E_FAIL;
  }

  // The first three members refer to the caller's arguments, so the object must not outlive the
  // call that made it.
  const GeneratorFields& fields_;
  const ORNUnicodeString& base_name_;
  const ORNListValORNUnicodeString& drawings_;
  const bool drawings_only_;
  const bool save_as_reference_;

  bool pcf_generation_ = false;
  bool import_dwg_ = false;
  // True once CreateDrawing has made the representation; it decides both whether a failed run
  // deletes it and whether a successful one saves it.
  bool created_ = false;
  ORNUnicodeString drawing_name_;
  ORNPtr<ORNIPLMRepInstances> rep_instances_;
  ORNPtr<ORNIPsiRepresentationReference> representation_;
  ORNPtr<ORNIDftDrawing> drawing_;
};

}  // namespace

HRESULT ImportISOGenDrawings(const GeneratorFields& fields, const ORNUnicodeString& base_name,
                             const ORNListValORNUnicodeString& drawings, ORNUnicodeString& error_key,
                             const bool* drawings_only, const bool* save_as_reference) {
  // A target is needed as well: either a drawing to fill or a product to create one for. On these
  // argument errors error_key is left as it was, since it is cleared only afterwards.
  if (fields.occurrence == nullptr || fields.input_objects == nullptr || fields.input_objects->Size() == 0 ||
      drawings.Size() == 0 || (fields.representation_reference == nullptr && fields.product_reference == nullptr))
    return E_INVALIDARG;
  error_key = ORNUnicodeString();
  HRESULT hr = E_FAIL;
  try {
    // A null flag pointer counts as false.
    DrawingImport run(fields, base_name, drawings, drawings_only != nullptr && *drawings_only,
                      save_as_reference != nullptr && *save_as_reference);
    hr = run.Run();
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  if (FAILED(hr)) {
    error_key = ORNUnicodeString(kDrawingGenError);
    // Running out of memory keeps its own code; other failures are reported as E_FAIL, whatever
    // the host returned.
    return hr == E_OUTOFMEMORY ? hr : E_FAIL;
  }
  return S_OK;
}

// Chooses between the whole occurrence and the selected objects. If the children are A, B and C,
// selecting all three yields the occurrence alone, while selecting A and B yields those two. The
// list must come in empty, and a product reference is required even when the drawing is given.
HRESULT ListObjectsToProject(const GeneratorFields& fields, ORNListValORNBaseUnknown_var& objects) {
  if (fields.product_reference == nullptr || fields.input_objects == nullptr || fields.input_objects->Size() == 0 ||
      objects.Size() != 0)
    return E_INVALIDARG;
  auto occurrence = Query<ORNIPLMNavOccurrence>(fields.occurrence);
  if (!occurrence) return E_FAIL;
  ORNListValORNBaseUnknown_var children;
  if (FAILED(occurrence->ListChildren(&children))) return E_FAIL;

  std::vector<ORNPtr<ORNBaseUnknown>> selected;
  // Identities are taken once up front, because the input may hold other interface pointers to the
  // same objects than the child list does.
  for (const auto& object : *fields.input_objects) selected.push_back(Identity(object));
  const auto is_selected = [&](const ORNPtr<ORNBaseUnknown>& id) {
    bool found = false;
    for (const auto& s : selected) found = found || (s && s == id);
    return found;
  };
  // A command run on the part the user picked (a pipeline selection) has no
  // product below it that could stand for the selection: the view shows what
  // was selected. Any other occurrence without children has nothing to show.
  if (children.Size() == 0 && !is_selected(Identity(ORNPtr<ORNBaseUnknown>(fields.occurrence)))) return E_FAIL;
  // False without children, so a picked part that passed the check above is shown through the
  // input objects and not as a fully selected occurrence.
  bool all_selected = children.Size() > 0;
  for (const auto& child : children) {
    if (!child) return E_FAIL;
    all_selected = all_selected && is_selected(Identity(child));
  }
  if (all_selected) {
    objects.Append(Identity(ORNPtr<ORNBaseUnknown>(fields.occurrence)));
  } else {
    // The caller's own handles are passed on, in their order and without removing duplicates.
    for (const auto& object : *fields.input_objects) objects.Append(object);
  }
  return S_OK;
}

// Describes the object by its chain of instances, or by its product reference when it is a root,
// and lets the descriptor build the path. On failure `path` is not changed.
HRESULT GetOccurrencePath(ORNPtr<ORNBaseUnknown> object, ORNPtr<ORNPathElement>& path) {
  if (!object) return E_INVALIDARG;
  ORNPtr<PLMIOmbVirtualObjectDescriptor> descriptor;
  if (FAILED(PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor(descriptor.Put())) || !descriptor) return E_FAIL;
  auto occurrence = Query<ORNIPLMNavOccurrence>(object);
  const ORNPLMOccurrenceWrapper wrapper(occurrence.Get());
  if (!occurrence || !wrapper.IsValid()) return E_FAIL;
  ORNListValORNBaseUnknown_var instances;
  if (FAILED(wrapper.GetPathOfInstances(instances))) return E_FAIL;
  ORNListValORNBaseUnknown_var components;
  for (const auto& instance : instances) {
    auto component = Query<ORNIPLMComponent>(instance);
    // A chain with a link left out would describe another place in the product, so one instance
    // that is no component fails the whole path.
    if (!component) return E_FAIL;
    components.Append(ORNPtr<ORNBaseUnknown>(component));
  }
  if (components.Size() > 0) {
    if (FAILED(descriptor->SetPathOfInstances(components))) return E_FAIL;
  } else {
    // A root occurrence: described by the product reference it stands for.
    ORNPtr<ORNBaseUnknown> parent;
    // An empty chain is accepted only for an occurrence without a parent; with a parent it is a
    // failure, since the reference alone would not tell where the object sits.
    if (FAILED(occurrence->GetParent(parent.Put())) || parent) return E_FAIL;
    auto product = Query<ORNIPrdObject>(object);
    ORNPtr<ORNBaseUnknown> reference;
    if (!product || FAILED(product->GetReferenceObject(reference.Put())) || !reference) return E_FAIL;
    if (FAILED(descriptor->SetReference(reference.Get()))) return E_FAIL;
  }
  ORNPtr<ORNPathElement> made;
  if (FAILED(descriptor->GetPath(made.Put())) || !made) return E_FAIL;
  path = made;
  return S_OK;
}

}  // namespace isogen
