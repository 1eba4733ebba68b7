// The host's drafting services and the product side of design objects,
// answered by drawing documents on disk (drawing_objects.h).
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "filehost/drawing/drawing_objects.h"
#include "filehost/model/design_object.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/runtime/runtime_support.h"
#include "host/design.h"

namespace filehost {
namespace {

// Null when no session is current, which the services below turn into E_FAIL. The settings belong
// to the session, so the pointer is good only as long as they are.
const Settings* CurrentSettings() {
  Session* s = Session::Current();
  return s ? &s->GetSettings() : nullptr;
}

}  // namespace
}  // namespace filehost

using filehost::Failure;
using filehost::Injected;
using filehost::runtime::Guarded;

// ---- host services -----------------------------------------------------------

HRESULT ORNDftDrawingPLMServices::GetAvailableDrawingStandards(ORNListValORNUnicodeString& standards) {
  return Guarded([&] {
    // Each service asks Injected under its own name before doing its work, so a forced failure
    // leaves documents and results untouched.
    if (Injected("ORNDftDrawingPLMServices::GetAvailableDrawingStandards")) return E_FAIL;
    const filehost::Settings* s = filehost::CurrentSettings();
    if (s == nullptr) return E_FAIL;
    // Filled aside and moved over at the end, so the caller's list stays as it was if building it
    // fails.
    ORNListValORNUnicodeString out;
    for (const auto& name : s->drawing_standards) out.Append(ORNUnicodeString(name));
    standards = std::move(out);
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::GetListOfSheetStyles(const ORNUnicodeString& standard,
                                                       ORNListValORNUnicodeString& styles) {
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::GetListOfSheetStyles")) return E_FAIL;
    const filehost::Settings* s = filehost::CurrentSettings();
    if (s == nullptr) return E_FAIL;
    // A known standard without styles gives S_OK and an empty list; only an unknown one is an
    // invalid argument.
    const auto it = s->sheet_styles.find(standard.Utf8());
    if (it == s->sheet_styles.end()) return E_INVALIDARG;  // not a standard of this project
    ORNListValORNUnicodeString out;
    for (const auto& name : it->second) out.Append(ORNUnicodeString(name));
    styles = std::move(out);
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::CreateDrawingRepReference(const ORNUnicodeString& standard,
                                                            const ORNUnicodeString& sheet_style, int /*options*/,
                                                            const ORNUnicodeString* /*type*/,
                                                            ORNBaseUnknown* /*environment*/,
                                                            ORNIPsiRepresentationReference** representation) {
  // The out pointer is tested and cleared before the guarded part, so every later failure leaves
  // null in it. The other services that hand out an object do the same.
  if (representation == nullptr) return E_INVALIDARG;
  *representation = nullptr;
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::CreateDrawingRepReference")) return E_FAIL;
    if (standard.IsEmpty() || sheet_style.IsEmpty()) return E_INVALIDARG;
    std::string error;
    // On failure the text left in error becomes the reason passed to Failure. On success Detach
    // hands the reference over to the caller, who must release it.
    auto made = filehost::CreateDrawingDocument(standard.Utf8(), sheet_style.Utf8(), error);
    if (!made) return Failure(std::move(error));
    *representation = made.Detach();
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::GetDrawingRoot(ORNIPsiRepresentationReference* representation,
                                                 ORNIDftDrawing** drawing) {
  if (drawing == nullptr) return E_INVALIDARG;
  *drawing = nullptr;
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::GetDrawingRoot")) return E_FAIL;
    // The cast gives null both for a null argument and for a representation of another class, so
    // the two are refused alike.
    const auto* rep = dynamic_cast<const filehost::DrawingRep*>(representation);
    if (rep == nullptr) return E_INVALIDARG;
    *drawing = MakeObject<filehost::DrawingRoot>(rep->Document()).Detach();
    return S_OK;
  });
}

HRESULT ORNDftDrawingPLMServices::DeleteDrawingRepReference(ORNIPsiRepresentationReference* representation) {
  return Guarded([&] {
    if (Injected("ORNDftDrawingPLMServices::DeleteDrawingRepReference")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(representation);
    if (doc == nullptr) return E_INVALIDARG;
    // A document that SaveRef has marked, or that AddRepInstance has given an instance, counts as
    // in use and is not deleted.
    if (doc->saved_as_reference || !doc->instances.empty()) return E_FAIL;
    std::error_code ec;
    // This form of remove_all reports through ec instead of throwing. A folder already gone is no
    // error, so the call then still succeeds.
    std::filesystem::remove_all(doc->folder, ec);
    if (ec) return Failure(doc->folder + ": cannot be removed (" + ec.message() + ")");
    return S_OK;
  });
}

HRESULT ORNEnsSettingServices::GetImportDraftingStandard(ORNUnicodeString& standard) {
  return Guarded([&] {
    if (Injected("ORNEnsSettingServices::GetImportDraftingStandard")) return E_FAIL;
    const filehost::Settings* s = filehost::CurrentSettings();
    if (s == nullptr) return E_FAIL;
    standard = ORNUnicodeString(s->import_drafting_standard);
    return S_OK;
  });
}

ORNPtr<ORNIPLOFactory> ORNGetPLOFactory() {
  // There is no HRESULT here; an empty pointer is the only sign of failure.
  if (filehost::Session::Current() == nullptr || Injected("ORNGetPLOFactory")) return {};
  return ORNPtr<ORNIPLOFactory>(MakeObject<filehost::PloFactory>());
}

HRESULT ORNCreatePathElement(const ORNListValORNBaseUnknown_var& objects, ORNPathElement** path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  return Guarded([&] {
    if (Injected("ORNCreatePathElement")) return E_FAIL;
    *path = MakeObject<filehost::PathElement>(objects).Detach();
    return S_OK;
  });
}

HRESULT PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor(PLMIOmbVirtualObjectDescriptor** descriptor) {
  if (descriptor == nullptr) return E_INVALIDARG;
  *descriptor = nullptr;
  return Guarded([&] {
    if (Injected("PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor")) return E_FAIL;
    *descriptor = MakeObject<filehost::Descriptor>().Detach();
    return S_OK;
  });
}

ORNPLMOccurrenceWrapper::ORNPLMOccurrenceWrapper(ORNIPLMNavOccurrence* occurrence)
    : occurrence_(static_cast<ORNBaseUnknown*>(occurrence)) {}

HRESULT ORNPLMOccurrenceWrapper::GetPathOfInstances(ORNListValORNBaseUnknown_var& instances) const {
  return Guarded([&] {
    if (Injected("ORNPLMOccurrenceWrapper::GetPathOfInstances")) return E_FAIL;
    const filehost::DesignObject* d = filehost::DesignObject::From(occurrence_.Get());
    if (d == nullptr) return E_FAIL;
    std::vector<filehost::ObjectIndex> chain;
    // Climbs by parent and stops at the root, which is left out. For a part inside an assembly
    // below the root, chain holds the part and then the assembly; reading it backwards gives the
    // path from the outermost instance down. A call on the root itself succeeds with an empty
    // list.
    for (filehost::ObjectIndex at = d->Index(); at != filehost::kNoObject;) {
      const filehost::ObjectData& o = d->Model().objects[static_cast<std::size_t>(at)];
      if (o.role == filehost::Role::Root) break;
      chain.push_back(at);
      at = o.parent;
    }
    ORNListValORNBaseUnknown_var out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.Append(d->Other(*it));
    instances = std::move(out);
    return S_OK;
  });
}

HRESULT ORNEnsPLMServices::SetPLMID(ORNBaseUnknown* object, const ORNUnicodeString& id) {
  return Guarded([&] {
    if (Injected("ORNEnsPLMServices::SetPLMID")) return E_FAIL;
    // When no document is found, a null object is an invalid argument and any other object a plain
    // failure. SetAttribute and SaveRef answer the same way.
    filehost::DrawingDocument* doc = filehost::DocumentOf(object);
    // The design model is read from model.json and stays as the file says.
    if (doc == nullptr) return object == nullptr ? E_INVALIDARG : E_FAIL;
    doc->plm_id = id.Utf8();
    return filehost::Commit(*doc, false);
  });
}

HRESULT ORNEnsPLMServices::SetAttribute(ORNBaseUnknown* object, const ORNUnicodeString& name,
                                        const ORNUnicodeString& value) {
  return Guarded([&] {
    if (Injected("ORNEnsPLMServices::SetAttribute")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(object);
    if (doc == nullptr) return object == nullptr ? E_INVALIDARG : E_FAIL;
    if (name.IsEmpty()) return E_INVALIDARG;
    // Setting a name again replaces its value, and an empty value is stored like any other rather
    // than removing the entry.
    doc->attributes[name.Utf8()] = value.Utf8();
    // V_Name is kept twice, among the attributes and as the document's name, so both are written
    // before Commit.
    if (name.Utf8() == "V_Name") doc->name = value.Utf8();
    return filehost::Commit(*doc, false);
  });
}

HRESULT ORNEnsProdServices::SaveRef(ORNBaseUnknown* reference) {
  return Guarded([&] {
    if (Injected("ORNEnsProdServices::SaveRef")) return E_FAIL;
    filehost::DrawingDocument* doc = filehost::DocumentOf(reference);
    if (doc == nullptr) return reference == nullptr ? E_INVALIDARG : E_FAIL;
    // From here on DeleteDrawingRepReference refuses this document. The mark is set before Commit
    // so that it is part of what is committed.
    doc->saved_as_reference = true;
    return filehost::Commit(*doc, false);
  });
}

// ---- the product side of design objects ----------------------------------------

namespace filehost {

// Goes by the role alone: a root that stands for its own product in GetReferenceObject still
// answers false here.
HRESULT DesignObject::IsReference(bool* yes) {
  if (yes == nullptr) return E_INVALIDARG;
  if (Injected("ORNIPrdObject::IsReference")) return E_FAIL;
  *yes = Data().role == Role::Reference;
  return S_OK;
}

// A reference answers with itself, and so does a root without a reference; everything else is led
// to the object its reference index points at.
HRESULT DesignObject::GetReferenceObject(ORNBaseUnknown** reference) {
  if (reference == nullptr) return E_INVALIDARG;
  *reference = nullptr;
  if (Injected("ORNIPrdObject::GetReferenceObject")) return E_FAIL;
  const ObjectData& d = Data();
  // The model's root stands for the product when the file gives it no reference.
  if (d.role == Role::Reference || (d.role == Role::Root && d.reference == kNoObject)) {
    // The caller gets a counted pointer in both branches: here AddRef supplies the count, while
    // below Detach gives up the one the smart pointer held.
    AddRef();
    *reference = Base();
    return S_OK;
  }
  // A root without a reference was answered above, so this concerns the remaining objects, for
  // which there is nothing to stand in.
  if (d.reference == kNoObject) return E_FAIL;
  *reference = Other(d.reference).Detach();
  return S_OK;
}

HRESULT DesignObject::AddRepInstance(ORNIPsiRepresentationReference* representation, const ORNUnicodeString& name) {
  return Guarded([&] {
    if (Injected("ORNIPLMRepInstances::AddRepInstance")) return E_FAIL;
    DrawingDocument* doc = DocumentOf(representation);
    if (doc == nullptr) return E_INVALIDARG;
    // Records the id of this design object and the name of the instance. Entries are only
    // appended, so the same call made twice leaves two, and a single one is enough to make
    // DeleteDrawingRepReference refuse the document.
    doc->instances.push_back({Data().id, name.Utf8()});
    // The document takes the name of its latest instance, replacing one set earlier, for instance
    // through V_Name.
    doc->name = name.Utf8();
    return Commit(*doc, false);
  });
}

}  // namespace filehost
