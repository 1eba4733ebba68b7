// The host object of a model.json design object, and its attribute values.
#include "filehost/model/design_object.h"

#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "host/object_model.h"

namespace filehost {
namespace {

class AttributeParm final : public orn::RefCounted, public ORNICkeParm {
 public:
  AttributeParm(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
  ORN_IMPLEMENT_UNKNOWN(ORNICkeParm)
  ORNUnicodeString GetValueText() override { return ORNUnicodeString(value_); }
  ORNUnicodeString GetName() override { return ORNUnicodeString(name_); }

 private:
  std::string name_, value_;
};

}  // namespace

ORNPtr<ORNICkeParm> MakeAttributeParm(std::string name, std::string value) {
  return ORNPtr<ORNICkeParm>(MakeObject<AttributeParm>(std::move(name), std::move(value)));
}

DesignObject::DesignObject(std::shared_ptr<const ModelData> model, ObjectIndex index)
    : model_(std::move(model)), index_(index) {}

DesignObject::~DesignObject() {
  DesignObject*& slot = model_->live[static_cast<std::size_t>(index_)];
  if (slot == this) slot = nullptr;
}

ORNPtr<ORNBaseUnknown> DesignObject::Get(const std::shared_ptr<const ModelData>& model, ObjectIndex index) {
  if (!model || index < 0 || static_cast<std::size_t>(index) >= model->objects.size()) return {};
  if (model->live.size() != model->objects.size()) model->live.resize(model->objects.size(), nullptr);
  DesignObject*& slot = model->live[static_cast<std::size_t>(index)];
  if (slot != nullptr) return ORNPtr<ORNBaseUnknown>(slot->Base());
  auto* made = new DesignObject(model, index);
  slot = made;
  return ORNPtr<ORNBaseUnknown>::Adopt(made->Base());
}

const DesignObject* DesignObject::From(ORNBaseUnknown* object) {
  return orn::ExactCast<DesignObject>(object);
}

HRESULT DesignObject::QueryInterface(const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  const ObjectData& d = Data();
  if (InterfaceRefused(d.late_type, iid.name)) return E_NOINTERFACE;
  void* p = nullptr;
  if (iid == ORNBaseUnknown::IID || iid == ORNIEnsObject::IID) p = static_cast<ORNIEnsObject*>(this);
  else if (iid == ORNIEnsAttribute::IID) p = static_cast<ORNIEnsAttribute*>(this);
  else if (iid == ORNIEnsRoute::IID && d.Has(ObjectKind::Route)) p = static_cast<ORNIEnsRoute*>(this);
  else if (iid == ORNIFluRouteOcc::IID && d.Has(ObjectKind::Route)) p = static_cast<ORNIFluRouteOcc*>(this);
  else if (iid == ORNIEnsInsulation::IID && d.Has(ObjectKind::Insulation)) p = static_cast<ORNIEnsInsulation*>(this);
  else if (iid == ORNIEnsSpool::IID && d.Has(ObjectKind::Spool)) p = static_cast<ORNIEnsSpool*>(this);
  else if (iid == ORNISptSupportDefinitionOcc::IID && d.Has(ObjectKind::Support))
    p = static_cast<ORNISptSupportDefinitionOcc*>(this);
  else if (iid == ORNIEnsEquipment::IID && d.Has(ObjectKind::Equipment)) p = static_cast<ORNIEnsEquipment*>(this);
  else if (iid == ORNIEnsPhysical::IID && d.Has(ObjectKind::Physical)) p = static_cast<ORNIEnsPhysical*>(this);
  else if (iid == ORNIEnsGroupable::IID && d.Has(ObjectKind::Groupable)) p = static_cast<ORNIEnsGroupable*>(this);
  else if (iid == ORNIEnsLogicalLine::IID && d.Has(ObjectKind::LogicalLine)) p = static_cast<ORNIEnsLogicalLine*>(this);
  else if (iid == ORNIPLMNavOccurrence::IID && d.Has(ObjectKind::Occurrence))
    p = static_cast<ORNIPLMNavOccurrence*>(this);
  // Business rules read any design object's attributes.
  else if (iid == ORNICkeObject::IID) p = static_cast<ORNICkeObject*>(this);
  // Drawings: occurrences and references are product objects, occurrences
  // below the root are the instances of paths, references (and the root,
  // standing for the product) hold representation instances.
  else if (iid == ORNIPrdObject::IID && (d.Has(ObjectKind::Occurrence) || d.role == Role::Reference))
    p = static_cast<ORNIPrdObject*>(this);
  else if (iid == ORNIPLMComponent::IID && d.Has(ObjectKind::Occurrence) && d.role != Role::Root)
    p = static_cast<ORNIPLMComponent*>(this);
  else if (iid == ORNIPLMRepInstances::IID && (d.role == Role::Reference || d.role == Role::Root))
    p = static_cast<ORNIPLMRepInstances*>(this);
  else if (iid == ORNIEnsConnectable::IID && d.Has(ObjectKind::Physical)) p = static_cast<ORNIEnsConnectable*>(this);
  else if (iid == ORNIEnsInsulatedPart::IID && !d.insulations.empty()) p = static_cast<ORNIEnsInsulatedPart*>(this);
  else if (iid == ORNIL3dInsulationRoute::IID && d.Has(ObjectKind::Insulation))
    p = static_cast<ORNIL3dInsulationRoute*>(this);
  // Geometry: parts and equipment list their ports and have a placement; routes give their points.
  else if (iid == ORNIEnsPorts::IID && d.Has(ObjectKind::Physical)) p = static_cast<ORNIEnsPorts*>(this);
  else if (iid == ORNIFluMovable::IID && d.Has(ObjectKind::Physical)) p = static_cast<ORNIFluMovable*>(this);
  else if (iid == ORNIL3dRoute::IID && d.route != nullptr) p = static_cast<ORNIL3dRoute*>(this);
  else if (iid == ORNIEnsManagePCFSplitPoint::IID && d.route != nullptr)
    p = static_cast<ORNIEnsManagePCFSplitPoint*>(this);
  else if (iid == ORNIDescendants::IID && (d.Has(ObjectKind::Physical) || d.role == Role::Reference))
    p = static_cast<ORNIDescendants*>(this);
  else if (iid == ORNIEnsTappingPart::IID && d.Has(ObjectKind::Physical)) p = static_cast<ORNIEnsTappingPart*>(this);
  else if (iid == ORNIEnsBranchPortsMgr::IID && d.route) p = static_cast<ORNIEnsBranchPortsMgr*>(this);
  if (p != nullptr) {
    AddRef();
    *out = p;
    return S_OK;
  }
  // The module's own classes extend our late types (the generator on "WPXOccurrence").
  return orn::ResolveExtension(d.late_type, iid, Base(), out);
}

HRESULT DesignObject::GetTypeName(ORNUnicodeString* type_name) {
  if (type_name == nullptr) return E_INVALIDARG;
  *type_name = ORNUnicodeString(Data().type_name);
  return S_OK;
}

HRESULT DesignObject::GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (type_name.IsEmpty()) return E_INVALIDARG;
  // The file has no type hierarchy: any type asked for views the object itself.
  return QueryInterface(iid, out);
}

const std::string* DesignObject::AttributeValue(std::string_view name) const {
  const ObjectData& d = Data();
  const std::string* value = d.FindAttribute(name);
  // Attributes not set on the occurrence come from its reference, as the host's type does.
  if (value == nullptr && d.reference != kNoObject)
    value = model_->objects[static_cast<std::size_t>(d.reference)].FindAttribute(name);
  return value;
}

HRESULT DesignObject::GetAttributeParm(const ORNUnicodeString& name, ORNICkeParm** parm) {
  if (parm == nullptr) return E_INVALIDARG;
  *parm = nullptr;
  const std::string* value = AttributeValue(name.View());
  if (value == nullptr) return E_FAIL;
  *parm = MakeAttributeParm(name.Utf8(), *value).Detach();
  return S_OK;
}

HRESULT DesignObject::IsRouteOnly(bool* yes) {
  if (yes == nullptr) return E_INVALIDARG;
  const ObjectData& d = Data();
  *yes = d.route && d.route->route_only;
  return S_OK;
}

HRESULT DesignObject::HandOut(ObjectIndex index, ORNBaseUnknown** out) const {
  if (out == nullptr) return E_INVALIDARG;
  *out = index == kNoObject ? nullptr : Get(model_, index).Detach();
  return S_OK;
}

HRESULT DesignObject::HandOutList(const std::vector<ObjectIndex>& indices, ORNListValORNBaseUnknown_var* list) const {
  if (list == nullptr) return E_INVALIDARG;
  ORNListValORNBaseUnknown_var out;
  out.Reserve(static_cast<int>(indices.size()));
  for (ObjectIndex i : indices) out.Append(Get(model_, i));
  *list = std::move(out);
  return S_OK;
}

HRESULT DesignObject::GetParentSpool(ORNBaseUnknown** spool) { return HandOut(Data().spool, spool); }

HRESULT DesignObject::ListMembers(ORNListValORNBaseUnknown_var* members) {
  const ObjectData& d = Data();
  return HandOutList(d.role == Role::Root ? d.children : d.members, members);
}

HRESULT DesignObject::ListGroups(ORNListValORNBaseUnknown_var* groups) { return HandOutList(Data().groups, groups); }

HRESULT DesignObject::ListLineMembers(int /*value*/, ORNListValORNBaseUnknown_var* members) {
  return HandOutList(Data().members, members);
}

HRESULT DesignObject::GetReference(ORNBaseUnknown** reference) { return HandOut(Data().reference, reference); }

HRESULT DesignObject::ListChildren(ORNListValORNBaseUnknown_var* children) {
  return HandOutList(Data().children, children);
}

HRESULT DesignObject::GetParent(ORNBaseUnknown** parent) { return HandOut(Data().parent, parent); }

HRESULT DesignObject::GetLineObject(ORNBaseUnknown** line) {
  ObjectIndex at = index_;
  // An insulation or other child occurrence is on the line of the part it sits on.
  while (at != kNoObject) {
    const ObjectData& o = model_->objects[static_cast<std::size_t>(at)];
    if (o.role == Role::Pipeline) return HandOut(at, line);
    if (o.pipeline != kNoObject) return HandOut(o.pipeline, line);
    at = o.role == Role::Root ? kNoObject : o.parent;
  }
  return HandOut(kNoObject, line);
}

}  // namespace filehost
