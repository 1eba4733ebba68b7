// Design-model services of the host: objects, attributes, identifiers, kinds.
// Declared here, defined by whichever host the module runs in.
#pragma once

#include "host/lists.h"
#include "host/ptr.h"
#include "host/text.h"

class ORNICkeParm;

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
};

class ORNIEnsInsulation : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsInsulation);
};

class ORNIEnsSpool : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsSpool);
};

class ORNISptSupportDefinitionOcc : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNISptSupportDefinitionOcc);
};

class ORNIEnsEquipment : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEnsEquipment);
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
};

class ORNEnsPLMObjServices {
 public:
  static HRESULT GetObjReference(ORNBaseUnknown* object, ORNPtr<ORNBaseUnknown>& reference);
};

class ORNEnsProdServices {
 public:
  static HRESULT GetPartNumber(ORNBaseUnknown* spool, ORNUnicodeString& part_number, int flag);
};
