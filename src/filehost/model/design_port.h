// The ports of model.json parts as host objects of their own type: position,
// direction, alignment and orientation, and attributes that fall back to the
// part for size and end style.
#pragma once

#include "filehost/model/design_object.h"
#include "host/geometry.h"

namespace filehost {

inline constexpr const char* kPortType = "ORNPort";

class PortObject final : public orn::RefCounted,
                         public ORNIEnsObject,
                         public ORNIEnsAttribute,
                         public ORNIEnsPort,
                         public ORNIPLMPort,
                         public ORNIL3dPort {
 public:
  // Port `index` (0-based) of the design object `owner`, which `data` is.
  PortObject(ORNPtr<ORNBaseUnknown> owner, const DesignObject* data, std::int32_t index);
  ~PortObject() override;
  // The port behind a host object, or null when it is not one of ours.
  static const PortObject* From(ORNBaseUnknown* object);

  const DesignObject& Owner() const { return *owner_data_; }
  const PortData& Data() const { return owner_data_->Data().ports[static_cast<std::size_t>(index_)]; }
  std::int32_t Index() const { return index_; }
  ORNBaseUnknown* Base() { return static_cast<ORNIEnsObject*>(this); }

  // The first and last ports of a routed part are its route's extremities;
  // the others are where the file puts them.
  ORNMathPoint Position() const;
  // Along the port: the alignment written, else the direction.
  ORNMathVector Alignment() const;
  // The orientation written, else the part frame's z axis (x axis when z
  // lies along the alignment) made square to the alignment.
  ORNMathVector Orientation() const;

  HRESULT QueryInterface(const ORNIID& iid, void** out) override;
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }

  // ORNIEnsObject
  HRESULT GetTypeName(ORNUnicodeString* type_name) override;
  HRESULT GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) override;
  // ORNIEnsAttribute
  HRESULT GetAttributeParm(const ORNUnicodeString& name, ORNICkeParm** parm) override;
  // ORNIEnsPort
  HRESULT GetPortName(ORNUnicodeString* name) override;
  HRESULT GetOwner(ORNBaseUnknown** owner) override;
  // ORNIL3dPort
  HRESULT GetDirection(ORNBaseUnknown* component, ORNMathDirection* direction, ORNBaseUnknown** extra) override;

 private:
  ORNPtr<ORNBaseUnknown> owner_;
  const DesignObject* owner_data_;
  std::int32_t index_;
};

// A port of `owner` as a host object; empty for an index it does not have.
// The live one while anyone holds it (the same port is the same pointer,
// as design objects are), else a new one.
ORNPtr<ORNBaseUnknown> MakePort(const DesignObject& owner, std::int32_t index);

}  // namespace filehost
