// The host's design-model services (ORNEnsPLMServices and friends) answered
// from the model of the current session.
#include "filehost/model/design_object.h"
#include "filehost/project/fault_seam.h"
#include "host/design.h"

namespace filehost {
namespace {

// The model object behind `object`, after the fault seam of `operation`;
// null with the code to return when the call cannot be answered.
const DesignObject* Resolve(ORNBaseUnknown* object, std::string_view operation, HRESULT& hr) {
  // Each path sets `hr`, so callers return it as it stands when the result is null. The seam is
  // asked before the argument is looked at; then null gives E_INVALIDARG and an object that is not
  // a DesignObject E_FAIL. The result is borrowed from `object`.
  if (InjectedOrClosed(operation)) {
    hr = E_FAIL;
    return nullptr;
  }
  if (object == nullptr) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  const DesignObject* d = DesignObject::From(object);
  hr = d == nullptr ? E_FAIL : S_OK;
  return d;
}

// There is no range check, so callers rule out kNoObject before they pass an index.
const ObjectData& At(const DesignObject& d, ObjectIndex i) { return d.Model().objects[static_cast<std::size_t>(i)]; }

// Shared by GetReference and GetObjReference, which differ just in the operation name, so the
// fault seam can fail one without the other. When the object cannot be resolved or has no
// reference, `reference` keeps its earlier content.
HRESULT ReferenceOf(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& reference, std::string_view operation) {
  HRESULT hr = S_OK;
  const DesignObject* d = Resolve(object, operation, hr);
  if (d == nullptr) return hr;
  // A reference has no reference of its own.
  if (d->Data().reference == kNoObject) return E_FAIL;
  reference = d->Other(d->Data().reference);
  return reference ? S_OK : E_FAIL;
}

}  // namespace
}  // namespace filehost

using filehost::DesignObject;

HRESULT ORNEnsPLMServices::GetPLMID(ORNBaseUnknown* object, ORNUnicodeString& id) {
  HRESULT hr = S_OK;
  const DesignObject* d = filehost::Resolve(object, "ORNEnsPLMServices::GetPLMID", hr);
  if (d == nullptr) return hr;
  // An object without a PLM id is known by its model id: an empty plm_id with id "P1" gives "P1".
  id = ORNUnicodeString(d->Data().plm_id.empty() ? d->Data().id : d->Data().plm_id);
  return S_OK;
}

HRESULT ORNEnsPLMServices::GetAttribute(ORNBaseUnknown* object, const ORNUnicodeString& name, ORNUnicodeString& value,
                                        bool instance) {
  HRESULT hr = S_OK;
  const DesignObject* d = filehost::Resolve(object, "ORNEnsPLMServices::GetAttribute", hr);
  if (d == nullptr) return hr;
  // `instance` picks one holder and there is no falling back between the two, unlike
  // AttributeValue, which tries the occurrence and then its reference.
  const filehost::ObjectData* holder = &d->Data();
  // A reference has only its own attributes, whichever are asked for.
  if (!instance && holder->reference != filehost::kNoObject) holder = &filehost::At(*d, holder->reference);
  const std::string* found = holder->FindAttribute(name.View());
  // A missing attribute is not an error: it gives an empty text with S_OK, the same answer as an
  // attribute that is stated but empty.
  value = found == nullptr ? ORNUnicodeString() : ORNUnicodeString(*found);
  return S_OK;
}

HRESULT ORNFluAttributeServices::GetLargerSizeClassificationAttribute(ORNBaseUnknown* component,
                                                                      ORNUnicodeString& name,
                                                                      ORNUnicodeString& value) {
  HRESULT hr = S_OK;
  const DesignObject* d =
      filehost::Resolve(component, "ORNFluAttributeServices::GetLargerSizeClassificationAttribute", hr);
  if (d == nullptr) return hr;
  // A part states its larger size as its own nominal size (a reducer DN100 x DN80 is DN100).
  const std::string* size = d->AttributeValue("V_NominalSize");
  // AttributeValue has already tried the reference too. An empty size counts as none, and `name`
  // and `value` stay untouched on failure.
  if (size == nullptr || size->empty()) return E_FAIL;
  name = ORNUnicodeString("V_NominalSize");
  value = ORNUnicodeString(*size);
  return S_OK;
}

HRESULT ORNEnsPLMServices::GetReference(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& reference) {
  return filehost::ReferenceOf(object, reference, "ORNEnsPLMServices::GetReference");
}

HRESULT ORNEnsPLMServices::GetInstanceName(ORNBaseUnknown* object, ORNUnicodeString& name) {
  HRESULT hr = S_OK;
  const DesignObject* d = filehost::Resolve(object, "ORNEnsPLMServices::GetInstanceName", hr);
  if (d == nullptr) return hr;
  name = ORNUnicodeString(d->Data().name);
  return S_OK;
}

HRESULT ORNEnsPLMServices::GetDiscipline(ORNBaseUnknown* object, ORNUnicodeString& discipline) {
  HRESULT hr = S_OK;
  const DesignObject* d = filehost::Resolve(object, "ORNEnsPLMServices::GetDiscipline", hr);
  if (d == nullptr) return hr;
  discipline = ORNUnicodeString(d->Data().discipline);
  return S_OK;
}

HRESULT ORNEnsPLMServices::GetRootFatherNew(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& root) {
  HRESULT hr = S_OK;
  const DesignObject* d = filehost::Resolve(object, "ORNEnsPLMServices::GetRootFatherNew", hr);
  if (d == nullptr) return hr;
  // The root is the one the model records, so no parents are walked: objects of the same model get
  // the same answer, and the root object gets itself.
  const filehost::ObjectIndex r = d->Model().root;
  if (r == filehost::kNoObject) return E_FAIL;
  root = d->Other(r);
  return root ? S_OK : E_FAIL;
}

HRESULT ORNEnsPLMObjServices::GetObjReference(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& reference) {
  return filehost::ReferenceOf(object, reference, "ORNEnsPLMObjServices::GetObjReference");
}

HRESULT ORNEnsProdServices::GetPartNumber(ORNBaseUnknown* spool, ORNUnicodeString& part_number, int /*flag*/) {
  HRESULT hr = S_OK;
  const DesignObject* d = filehost::Resolve(spool, "ORNEnsProdServices::GetPartNumber", hr);
  if (d == nullptr) return hr;
  const filehost::ObjectData& o = d->Data();
  std::string number = o.part_number;
  // The occurrence's own number wins; otherwise its reference is asked, one level deep. If both
  // are empty the call still returns S_OK with an empty number.
  if (number.empty() && o.reference != filehost::kNoObject) number = filehost::At(*d, o.reference).part_number;
  part_number = ORNUnicodeString(number);
  return S_OK;
}
