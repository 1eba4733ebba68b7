// Design-model services of the host: objects, attributes, identifiers, kinds.
// Declared here, defined by whichever host the module runs in.
#pragma once

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNICkeParm;
class ORNIPLMNavOccurrence;
class ORNPathElement;

// Every design object: its type name and typed views of it.
class ORNIEnsObject : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsObject);
  virtual HRESULT GetTypeName(ORNUnicodeString* type_name) = 0;
  // The object viewed through `iid` as a member of type `type_name`.
  virtual HRESULT GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) = 0;
};

// Attributes of a design object by name.
class ORNIEnsAttribute : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsAttribute);
  // E_FAIL and a null parameter when the object has no such attribute.
  virtual HRESULT GetAttributeParm(const ORNUnicodeString& name, ORNICkeParm** parm) = 0;
};

// One attribute value.
class ORNICkeParm : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNICkeParm);
  virtual ORNUnicodeString GetValueText() = 0;
  virtual ORNUnicodeString GetName() = 0;
};

// Kind interfaces: an object answers the query when it is of that kind.
class ORNIEnsRoute : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsRoute);
  // The objects at the route's ends, end 1 first.
  virtual HRESULT GetRouteExtremities(ORNListValORNBaseUnknown_var* ends) = 0;
  // The end styles of ends 1 and 2; empty where the route states none.
  virtual HRESULT GetRouteEndStyles(ORNUnicodeString* end1, ORNUnicodeString* end2) = 0;
};

class ORNEnsServListTool {
 public:
  // 1-based position of `object` in `list` (the same host object, however
  // handed out), 0 when absent.
  static int LocateInList(const ORNListValORNBaseUnknown_var& list, ORNBaseUnknown* object);
};

class ORNIEnsInsulation : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsInsulation);
};

// A part that carries insulation.
class ORNIEnsInsulatedPart : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsInsulatedPart);
  // The insulation objects laid on the part, in stored order; `value` is the host's (callers pass 0).
  virtual HRESULT ListInsulations(int value, ORNListValORNBaseUnknown_var* insulations) = 0;
};

// An insulation laid along a route: what a materials list says of it.
class ORNIL3dInsulationRoute : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIL3dInsulationRoute);
  // Empty when the insulation states no size.
  virtual HRESULT GetInsulationSizeText(ORNUnicodeString* size) = 0;
  // Length covered, in metres.
  virtual HRESULT GetInsulationLength(double* metres) = 0;
  virtual HRESULT GetInsulationData(ORNUnicodeString* data) = 0;
  // The insulation's two end objects (they answer ORNISpecObject), start first.
  virtual HRESULT GetInsulationExtremities(ORNListValORNBaseUnknown_var* ends) = 0;
  // The straight pieces of the pipe it covers, `start` to `end` - 1, in the
  // numbering of the pipe's PCF pieces: piece 1 ends at the first bend, the
  // last piece at the pipe's last end.
  virtual HRESULT GetInsulationSegmentRange(int* start, int* end) = 0;
};

class ORNIEnsSpool : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsSpool);
  // What sort of spool this is; the header writes only those of kind 3.
  virtual HRESULT GetSpoolKind(int* kind) = 0;
  // The parts of the spool in stored order, for a spool of `kind`.
  virtual HRESULT ListSpoolMembers(int kind, ORNListValORNBaseUnknown_var* members) = 0;
};

class ORNISptSupportDefinitionOcc : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNISptSupportDefinitionOcc);
};

class ORNIEnsEquipment : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsEquipment);
};

// A part's connections to other parts, port by port.
class ORNIEnsConnectable : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsConnectable);
  // Three parallel lists, one entry per connected port: the part's own port,
  // the connected object and its port. `flag` is the host's; callers pass true.
  virtual HRESULT ListConnections(ORNListValORNBaseUnknown_var* own_ports, ORNListValORNBaseUnknown_var* objects,
                                  ORNListValORNBaseUnknown_var* connected_ports, bool flag) = 0;
};

// A logical line: the pipeline a part is drawn on, whatever its spools.
class ORNIEnsLogicalLine : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsLogicalLine);
  // Members of the line in their stored order; `value` selects which (2: the parts).
  virtual HRESULT ListLineMembers(int value, ORNListValORNBaseUnknown_var* members) = 0;
};

// A fluid route occurrence. The generator leaves out the objects for which
// the question answers yes.
class ORNIFluRouteOcc : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIFluRouteOcc);
  virtual HRESULT IsRouteOnly(bool* yes) = 0;
};

// A physical part; may belong to a spool.
class ORNIEnsPhysical : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsPhysical);
  // S_OK with a null spool when the part belongs to none.
  virtual HRESULT GetParentSpool(ORNBaseUnknown** spool) = 0;
  // The parts linked with this one on its line, itself included, in stored order.
  virtual HRESULT ListLinkedObjects(ORNListValORNBaseUnknown_var* linked) = 0;
  // A descriptor of the line the part is linked to; S_OK with null when none.
  virtual HRESULT GetLinkedDescriptor(ORNBaseUnknown** descriptor) = 0;
  // The part's specification for a resource name (such as the one of role
  // "MainSpecification"); E_FAIL when the part has none. Read its name with
  // ORNEnsPRMSpecification::GetSpecName.
  virtual HRESULT GetSpecification(const ORNUnicodeString& resource_name, ORNBaseUnknown** specification) = 0;
};

class ORNEnsPRMSpecification {
 public:
  static HRESULT GetSpecName(ORNBaseUnknown* specification, ORNUnicodeString& name);
};

// A descriptor of an occurrence that need not be loaded; ORNPLMOccurrenceWrapper opens it.
class PLMIOmbVirtualObjectDescriptor : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(PLMIOmbVirtualObjectDescriptor);
  // The described occurrence; S_OK with null when it is not there.
  virtual HRESULT GetDescribedObject(ORNBaseUnknown** object) = 0;
  // An empty descriptor, to be given a path of instances or a reference.
  static HRESULT MakeEmptyDescriptor(PLMIOmbVirtualObjectDescriptor** descriptor);
  // Filling an empty descriptor and taking its path; other descriptors refuse.
  virtual HRESULT SetPathOfInstances(const ORNListValORNBaseUnknown_var& /*instances*/) { return E_NOTIMPL; }
  virtual HRESULT SetReference(ORNBaseUnknown* /*reference*/) { return E_NOTIMPL; }
  virtual HRESULT GetPath(ORNPathElement** /*path*/) { return E_NOTIMPL; }
};

class ORNPLMOccurrenceWrapper {
 public:
  explicit ORNPLMOccurrenceWrapper(PLMIOmbVirtualObjectDescriptor* descriptor) : descriptor_(descriptor) {}
  // Wraps a navigation occurrence, to read its path of instances.
  explicit ORNPLMOccurrenceWrapper(ORNIPLMNavOccurrence* occurrence);
  bool IsValid() const { return descriptor_ || occurrence_; }
  // The instances from below the root down to the wrapped occurrence; empty for the root.
  HRESULT GetPathOfInstances(ORNListValORNBaseUnknown_var& instances) const;
  // The described occurrence viewed through `iid`; S_OK with null when there is none.
  HRESULT GetPLMNavOccurrenceObject(const ORNIID& iid, void** out) const {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (!descriptor_) return E_FAIL;
    ORNPtr<ORNBaseUnknown> object;
    if (const HRESULT hr = descriptor_->GetDescribedObject(object.Put()); FAILED(hr)) return hr;
    return object ? object->QueryInterface(iid, out) : S_OK;
  }

 private:
  ORNPtr<PLMIOmbVirtualObjectDescriptor> descriptor_;
  ORNPtr<ORNBaseUnknown> occurrence_;
};

// An object that groups others (pipeline, spool, logical line), or is grouped.
class ORNIEnsGroupable : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsGroupable);
  // Members in their stored order.
  virtual HRESULT ListMembers(ORNListValORNBaseUnknown_var* members) = 0;
  // Groups this object belongs to, in stored order.
  virtual HRESULT ListGroups(ORNListValORNBaseUnknown_var* groups) = 0;
};

// An occurrence of the product tree; gives its reference.
class ORNIPLMNavOccurrence : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIPLMNavOccurrence);
  virtual HRESULT GetReference(ORNBaseUnknown** reference) = 0;
  virtual HRESULT ListChildren(ORNListValORNBaseUnknown_var* children) = 0;
  virtual HRESULT GetParent(ORNBaseUnknown** parent) = 0;
  // The logical line the occurrence is drawn on; S_OK with null when none.
  virtual HRESULT GetLineObject(ORNBaseUnknown** line) = 0;
};

// The occurrence of an object in a context occurrence.
class ORNIOccurrenceServices : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIOccurrenceServices);
  // S_OK with null when the object has no occurrence there.
  virtual HRESULT GetObjectOccurrence(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNBaseUnknown** occurrence) = 0;
};
HRESULT ORNGetOccurrenceServices(ORNPtr<ORNIOccurrenceServices>& services);

// Technological services, queried on a transient "ORNEnsTechServices" object.
class ORNIEnsTechGenericServices : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsTechGenericServices);
  // The group object `member` stands for in `context`.
  virtual HRESULT GetGroupObjectInContext(ORNBaseUnknown* member, ORNBaseUnknown* context, ORNBaseUnknown** object) = 0;
};

class ORNEnsPLMServices {
 public:
  // The object's identifier; an empty text is accepted.
  static HRESULT GetPLMID(ORNBaseUnknown* object, ORNUnicodeString& id);
  // The instance's attribute when `instance` is true, the reference's otherwise;
  // an empty value means absent.
  static HRESULT GetAttribute(ORNBaseUnknown* object, const ORNUnicodeString& name, ORNUnicodeString& value,
                              bool instance);
  static HRESULT GetReference(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& reference);
  static HRESULT GetInstanceName(ORNBaseUnknown* object, ORNUnicodeString& name);
  static HRESULT GetDiscipline(ORNBaseUnknown* object, ORNUnicodeString& discipline);
  static HRESULT GetRootFatherNew(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& root);
  // Writable on objects the host lets the module change (a new drawing).
  static HRESULT SetPLMID(ORNBaseUnknown* object, const ORNUnicodeString& id);
  static HRESULT SetAttribute(ORNBaseUnknown* object, const ORNUnicodeString& name, const ORNUnicodeString& value);
  // Every attribute of the object as ORNICkeParm objects, the instance's
  // before the reference's; `names` (may be null) keeps only those named.
  static HRESULT GetAllAttributesOfObject(ORNBaseUnknown* object, ORNListValORNBaseUnknown_var& attributes,
                                          const ORNListValORNUnicodeString* names, bool flag);
};

class ORNEnsPLMObjServices {
 public:
  static HRESULT GetObjReference(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& reference);
  // The object as seen in `context` (an occurrence above it).
  static HRESULT GetObjInContext(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& in_context);
};

class ORNEnsProdServices {
 public:
  static HRESULT GetPartNumber(ORNBaseUnknown* spool, ORNUnicodeString& part_number, int flag);
  // Saves a reference as an object of its own.
  static HRESULT SaveRef(ORNBaseUnknown* reference);
};
