// The branch ports of model.json routes as host objects: where an olet or a
// set-on pipe branches off, with the angle and offset the file gives.
#pragma once

#include "filehost/model/design_object.h"
#include "host/branches.h"
#include "host/geometry.h"

namespace filehost {

inline constexpr const char* kBranchPortType = "ORNBranchPort";

class BranchPortObject final : public orn::RefCounted, public ORNIEnsObject, public ORNIEnsPort, public ORNIPLMPort {
 public:
  // Branch `index` (0-based) of the route of `owner`.
  BranchPortObject(ORNPtr<ORNBaseUnknown> owner, std::int32_t index);
  // The branch port behind a host object, or null when it is not one.
  static const BranchPortObject* From(ORNBaseUnknown* object);

  const DesignObject& Owner() const { return *owner_data_; }
  const RouteBranch& Data() const { return owner_data_->Data().route->branches[static_cast<std::size_t>(index_)]; }
  std::int32_t Index() const { return index_; }
  ORNBaseUnknown* Base() { return static_cast<ORNIEnsObject*>(this); }

  HRESULT QueryInterface(const ORNIID& iid, void** out) override;
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }

  HRESULT GetTypeName(ORNUnicodeString* type_name) override;
  HRESULT GetTypeInterface(const ORNUnicodeString& type_name, const ORNIID& iid, void** out) override;
  HRESULT GetPortName(ORNUnicodeString* name) override;
  HRESULT GetOwner(ORNBaseUnknown** owner) override;

 private:
  ORNPtr<ORNBaseUnknown> owner_;
  const DesignObject* owner_data_;
  std::int32_t index_;
};

// Branch `index` of `owner`'s route as a host object; empty for one it does not have.
ORNPtr<ORNBaseUnknown> MakeBranchPort(const DesignObject& owner, std::int32_t index);

// The branch port that port `port` of part `part` is set onto; empty when none.
ORNPtr<ORNBaseUnknown> BranchPortOfPart(const DesignObject& part, std::int32_t port);

}  // namespace filehost
