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

// A value read from the model, as most reads are: names are held for good
// (AttributeName) and the value by the model the parameter keeps, so
// nothing is copied until the module asks for the text.
class ModelAttributeParm final : public orn::RefCounted, public ORNICkeParm {
 public:
  ModelAttributeParm(std::shared_ptr<const ModelData> model, std::string_view name, std::string_view value)
      : model_(std::move(model)), name_(name), value_(value) {}
  ORN_IMPLEMENT_UNKNOWN(ORNICkeParm)
  ORNUnicodeString GetValueText() override { return ORNUnicodeString(value_); }
  ORNUnicodeString GetName() override { return ORNUnicodeString(name_); }

 private:
  std::shared_ptr<const ModelData> model_;
  std::string_view name_, value_;
};

}  // namespace

ORNPtr<ORNICkeParm> MakeAttributeParm(std::string name, std::string value) {
  return ORNPtr<ORNICkeParm>(MakeObject<AttributeParm>(std::move(name), std::move(value)));
}

ORNICkeParm* MakeModelAttributeParm(const std::shared_ptr<const ModelData>& model, std::string_view name,
                                    std::string_view value) {
  return MakeObject<ModelAttributeParm>(model, name, value).Detach();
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
  // One switch on the identifier's hash instead of a walk down some thirty
  // comparisons: most queries are of interfaces far down the list, or of the
  // module's extensions, which are none of them. Equal hashes of two of
  // these would be a duplicate case, so the compiler keeps them apart; the
  // case still compares the identifier itself.
#define ORN_CASE(Iface, condition)                                     \
  case Iface::IID.hash:                                                \
    if (iid == Iface::IID && (condition)) p = static_cast<Iface*>(this); \
    break
  const bool physical = d.Has(ObjectKind::Physical);
  switch (iid.hash) {
    case ORNBaseUnknown::IID.hash:
      if (iid == ORNBaseUnknown::IID) p = static_cast<ORNIEnsObject*>(this);
      break;
    ORN_CASE(ORNIEnsObject, true);
    ORN_CASE(ORNIEnsAttribute, true);
    ORN_CASE(ORNIEnsRoute, d.Has(ObjectKind::Route));
    ORN_CASE(ORNIFluRouteOcc, d.Has(ObjectKind::Route));
    ORN_CASE(ORNIEnsInsulation, d.Has(ObjectKind::Insulation));
    ORN_CASE(ORNIEnsSpool, d.Has(ObjectKind::Spool));
    ORN_CASE(ORNISptSupportDefinitionOcc, d.Has(ObjectKind::Support));
    ORN_CASE(ORNIEnsEquipment, d.Has(ObjectKind::Equipment));
    ORN_CASE(ORNIEnsPhysical, physical);
    ORN_CASE(ORNIEnsGroupable, d.Has(ObjectKind::Groupable));
    ORN_CASE(ORNIEnsLogicalLine, d.Has(ObjectKind::LogicalLine));
    ORN_CASE(ORNIPLMNavOccurrence, d.Has(ObjectKind::Occurrence));
    // Business rules read any design object's attributes.
    ORN_CASE(ORNICkeObject, true);
    // Drawings: occurrences and references are product objects, occurrences
    // below the root are the instances of paths, references (and the root,
    // standing for the product) hold representation instances.
    ORN_CASE(ORNIPrdObject, d.Has(ObjectKind::Occurrence) || d.role == Role::Reference);
    ORN_CASE(ORNIPLMComponent, d.Has(ObjectKind::Occurrence) && d.role != Role::Root);
    ORN_CASE(ORNIPLMRepInstances, d.role == Role::Reference || d.role == Role::Root);
    ORN_CASE(ORNIEnsConnectable, physical);
    ORN_CASE(ORNIEnsInsulatedPart, !d.insulations.empty());
    ORN_CASE(ORNIL3dInsulationRoute, d.Has(ObjectKind::Insulation));
    // Geometry: parts and equipment list their ports and have a placement; routes give their points.
    ORN_CASE(ORNIEnsPorts, physical);
    ORN_CASE(ORNIFluMovable, physical);
    ORN_CASE(ORNIL3dRoute, d.route != nullptr);
    ORN_CASE(ORNIEnsManagePCFSplitPoint, d.route != nullptr);
    ORN_CASE(ORNIDescendants, physical || d.role == Role::Reference);
    ORN_CASE(ORNIEnsTappingPart, physical);
    ORN_CASE(ORNIEnsBranchPortsMgr, d.route != nullptr);
    default:
      break;
  }
#undef ORN_CASE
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
  const ObjectData& d = Data();
  const std::pair<AttributeName, std::string>* found = d.FindAttributeEntry(name.View());
  // Attributes not set on the occurrence come from its reference, as the host's type does.
  if (found == nullptr && d.reference != kNoObject)
    found = model_->objects[static_cast<std::size_t>(d.reference)].FindAttributeEntry(name.View());
  if (found == nullptr) return E_FAIL;
  // The name found is the name asked for, byte for byte.
  *parm = MakeModelAttributeParm(model_, found->first.Text(), found->second);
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
