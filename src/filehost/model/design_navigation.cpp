// Navigation services of the design model: spools and their kinds, linked
// parts and line descriptors, occurrences in context, all attributes of an object.
#include "filehost/model/design_object.h"
#include "filehost/model/design_port.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "host/design.h"
#include "host/object_model.h"

namespace filehost {
namespace {

// The file has one sort of spool: the fabrication spool the header reports.
constexpr int kFileSpoolKind = 3;

// Describes the pipeline a part is linked to.
class LineDescriptor final : public orn::RefCounted, public PLMIOmbVirtualObjectDescriptor {
 public:
  explicit LineDescriptor(ORNPtr<ORNBaseUnknown> line) : line_(std::move(line)) {}
  ORN_IMPLEMENT_UNKNOWN(PLMIOmbVirtualObjectDescriptor)
  HRESULT GetDescribedObject(ORNBaseUnknown** object) override {
    if (object == nullptr) return E_INVALIDARG;
    *object = ORNPtr<ORNBaseUnknown>(line_).Detach();
    return S_OK;
  }

 private:
  ORNPtr<ORNBaseUnknown> line_;
};

// Every object is its own occurrence: the file holds one product tree.
class OccurrenceServices final : public orn::RefCounted, public ORNIOccurrenceServices {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIOccurrenceServices)
  HRESULT GetObjectOccurrence(ORNBaseUnknown* object, ORNBaseUnknown* /*context*/,
                              ORNBaseUnknown** occurrence) override {
    if (occurrence == nullptr) return E_INVALIDARG;
    *occurrence = nullptr;
    if (InjectedOrClosed("ORNIOccurrenceServices::GetObjectOccurrence")) return E_FAIL;
    if (object == nullptr) return E_INVALIDARG;
    const DesignObject* d = DesignObject::From(object);
    if (d == nullptr) return E_FAIL;
    if (!d->Data().Has(ObjectKind::Occurrence)) return S_OK;
    *occurrence = d->Other(d->Index()).Detach();
    return S_OK;
  }
};

// The host's extension of "ORNEnsTechServices".
class TechServices final : public orn::RefCounted, public ORNIEnsTechGenericServices {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIEnsTechGenericServices)
  HRESULT GetGroupObjectInContext(ORNBaseUnknown* member, ORNBaseUnknown* /*context*/,
                                  ORNBaseUnknown** object) override {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    if (InjectedOrClosed("ORNIEnsTechGenericServices::GetGroupObjectInContext")) return E_FAIL;
    if (member == nullptr) return E_INVALIDARG;
    // One product tree: a group is the same object in every context.
    *object = ORNPtr<ORNBaseUnknown>(member).Detach();
    return S_OK;
  }

  static const ORNMetaClass* Meta() {
    static const ORNMetaClass* meta = [] {
      const ORNMetaClass* iface = ORNInterfaceMeta(ORNIEnsTechGenericServices::IID);
      std::lock_guard lock(om_guard());
      return internal::fct_RetrieveMetaObject("ORNFileHostTechServices", ORN_KIND_EXTENSION, iface,
                                              "ORNEnsTechServices", "ORNFileHost", sizeof(TechServices));
    }();
    return meta;
  }
  static ORNBaseUnknown* Construct() { return static_cast<ORNIEnsTechGenericServices*>(new TechServices()); }
};

HRESULT CreateTechServices(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, TechServices::Meta(), ORNIEnsTechGenericServices::IID,
                     &TechServices::Construct, out);
}

ORNOMModule* RegisterTechServices();
const ORNOMEntry kEntries[] = {RegisterTechServices, nullptr};
ORNOMModule g_module("ORNFileHostNavigation", kEntries, kEntries + 2);

ORNOMModule* RegisterTechServices() {
  (void)ORNFillDictionary::Register(TechServices::Meta(), ORNInterfaceMeta(ORNIEnsTechGenericServices::IID),
                                    CreateTechServices, nullptr, 1);
  return &g_module;
}

}  // namespace

HRESULT DesignObject::ListLinkedObjects(ORNListValORNBaseUnknown_var* linked) {
  if (linked == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsPhysical::ListLinkedObjects")) return E_FAIL;
  const ObjectData& d = Data();
  if (d.pipeline == kNoObject) return HandOutList({index_}, linked);
  return HandOutList(model_->objects[static_cast<std::size_t>(d.pipeline)].members, linked);
}

HRESULT DesignObject::GetLinkedDescriptor(ORNBaseUnknown** descriptor) {
  if (descriptor == nullptr) return E_INVALIDARG;
  *descriptor = nullptr;
  if (InjectedOrClosed("ORNIEnsPhysical::GetLinkedDescriptor")) return E_FAIL;
  const ObjectData& d = Data();
  if (d.pipeline == kNoObject) return S_OK;
  auto made = MakeObject<LineDescriptor>(Other(d.pipeline));
  *descriptor = static_cast<PLMIOmbVirtualObjectDescriptor*>(made.Detach());
  return S_OK;
}

HRESULT DesignObject::ListConnections(ORNListValORNBaseUnknown_var* own_ports, ORNListValORNBaseUnknown_var* objects,
                                      ORNListValORNBaseUnknown_var* connected_ports, bool /*flag*/) {
  if (own_ports == nullptr || objects == nullptr || connected_ports == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsConnectable::ListConnections")) return E_FAIL;
  ORNListValORNBaseUnknown_var mine, others, theirs;
  const auto& ports = Data().ports;
  int connected = 0;
  for (const PortData& port : ports) connected += port.connected_object != kNoObject ? 1 : 0;
  mine.Reserve(connected);
  others.Reserve(connected);
  theirs.Reserve(connected);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const PortData& port = ports[i];
    if (port.connected_object == kNoObject) continue;
    ORNPtr<ORNBaseUnknown> other_object = Other(port.connected_object);
    mine.Append(MakePort(*this, static_cast<std::int32_t>(i)));
    const DesignObject* other = DesignObject::From(other_object.Get());
    theirs.Append(other != nullptr ? MakePort(*other, port.connected_port) : ORNPtr<ORNBaseUnknown>());
    others.Append(std::move(other_object));
  }
  *own_ports = std::move(mine);
  *objects = std::move(others);
  *connected_ports = std::move(theirs);
  return S_OK;
}

HRESULT DesignObject::GetSpoolKind(int* kind) {
  if (kind == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsSpool::GetSpoolKind")) return E_FAIL;
  *kind = kFileSpoolKind;
  return S_OK;
}

HRESULT DesignObject::ListSpoolMembers(int kind, ORNListValORNBaseUnknown_var* members) {
  if (members == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsSpool::ListSpoolMembers")) return E_FAIL;
  if (kind != kFileSpoolKind) return HandOutList({}, members);
  return HandOutList(Data().members, members);
}

}  // namespace filehost

using filehost::DesignObject;

HRESULT ORNGetOccurrenceServices(ORNPtr<ORNIOccurrenceServices>& services) {
  services.Reset();
  if (filehost::InjectedOrClosed("ORNGetOccurrenceServices")) return E_FAIL;
  services = MakeObject<filehost::OccurrenceServices>();
  return S_OK;
}

HRESULT ORNEnsPLMObjServices::GetObjInContext(ORNBaseUnknown* object, ORNBaseUnknown* /*context*/,
                                              ORNPtr<ORNBaseUnknown>& in_context) {
  in_context.Reset();
  if (filehost::InjectedOrClosed("ORNEnsPLMObjServices::GetObjInContext")) return E_FAIL;
  if (object == nullptr) return E_INVALIDARG;
  const DesignObject* d = DesignObject::From(object);
  if (d == nullptr) return E_FAIL;
  in_context = d->Other(d->Index());
  return in_context ? S_OK : E_FAIL;
}

HRESULT ORNEnsPLMServices::GetAllAttributesOfObject(ORNBaseUnknown* object, ORNListValORNBaseUnknown_var& attributes,
                                                    const ORNListValORNUnicodeString* names, bool /*flag*/) {
  attributes.RemoveAll();
  if (filehost::InjectedOrClosed("ORNEnsPLMServices::GetAllAttributesOfObject")) return E_FAIL;
  if (object == nullptr) return E_INVALIDARG;
  const DesignObject* d = DesignObject::From(object);
  if (d == nullptr) return E_FAIL;
  const filehost::ObjectData& o = d->Data();
  std::vector<std::string> seen;
  auto add = [&](const filehost::AttributeList& list) {
    for (const auto& [name, value] : list) {
      if (names != nullptr && names->Locate(ORNUnicodeString(name)) == 0) continue;
      bool shadowed = false;
      for (const std::string& s : seen) shadowed = shadowed || s == name;
      if (shadowed) continue;
      seen.push_back(name);
      attributes.Append(ORNPtr<ORNBaseUnknown>(filehost::MakeAttributeParm(name, value)));
    }
  };
  add(o.attributes);
  if (o.reference != filehost::kNoObject) add(d->Model().objects[static_cast<std::size_t>(o.reference)].attributes);
  return S_OK;
}
