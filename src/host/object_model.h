// The host's object model: meta objects, the dictionary of extension classes
// for late types, module registration and the transient ORNObject.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/ptr.h"

// The late types the module's classes extend: "ORNPiping" carries the mapping
// services and the resource tables (queried on a transient object of it),
// "WPXOccurrence" the generator and the component geometry.
inline constexpr const char* ORN_PIPING_LATE_TYPE = "ORNPiping";
inline constexpr const char* ORN_OCCURRENCE_LATE_TYPE = "WPXOccurrence";

// Class kinds of the host's meta objects.
inline constexpr int ORN_KIND_INTERFACE = 1;
inline constexpr int ORN_KIND_EXTENSION = 4;

// Describes a class or interface; created once and kept for the life of the process.
class ORNMetaClass {
 public:
  ORNMetaClass(std::string name, int kind, const ORNMetaClass* base, std::string late_type,
               std::string framework, std::size_t instance_size);
  ORNMetaClass(const ORNMetaClass&) = delete;
  ORNMetaClass& operator=(const ORNMetaClass&) = delete;

  const std::string& GetName() const { return name_; }
  int GetKind() const { return kind_; }
  const ORNMetaClass* GetBase() const { return base_; }
  const std::string& GetLateType() const { return late_type_; }
  const std::string& GetFramework() const { return framework_; }
  std::size_t GetInstanceSize() const { return instance_size_; }
  // True when `other` is this class or one of its bases.
  bool IsAKindOf(const ORNMetaClass* other) const;

 private:
  std::string name_;
  int kind_;
  const ORNMetaClass* base_;
  std::string late_type_;
  std::string framework_;
  std::size_t instance_size_;
};

// The host's factory signature: the extended object and an outer object in
// (either may be null), the new interface out.
using ORNBOAFactory = HRESULT (*)(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out);
// Makes a new instance holding one reference.
using ORNBOAConstructor = ORNBaseUnknown* (*)();
// Makes a new instance that extends `extended` (may be null), holding one reference.
using ORNBOAExtensionConstructor = ORNBaseUnknown* (*)(ORNBaseUnknown* extended);

// Guard for the one-time creation of meta objects.
std::mutex& om_guard();

namespace internal {
// Returns the meta object named `name`, creating it on first call. Call under om_guard().
ORNMetaClass* fct_RetrieveMetaObject(const char* name, int kind, const ORNMetaClass* interface_meta,
                                     const char* late_type, const char* framework,
                                     std::size_t instance_size);
}  // namespace internal

// Meta object of an interface, created once per identifier.
const ORNMetaClass* ORNInterfaceMeta(const ORNIID& iid);

// Creates an instance through `ctor` and hands out its `iid` interface.
HRESULT ToCreateBOA(ORNBaseUnknown* extended, ORNBaseUnknown* outer, const ORNMetaClass* class_meta,
                    const ORNIID& iid, ORNBOAConstructor ctor, ORNBaseUnknown** out);
// The same for an instance that is given the object it extends.
HRESULT ToCreateBOA(ORNBaseUnknown* extended, ORNBaseUnknown* outer, const ORNMetaClass* class_meta,
                    const ORNIID& iid, ORNBOAExtensionConstructor ctor, ORNBaseUnknown** out);

class ORNOMModule;
// One entry of a module's dictionary table: registers one class.
using ORNOMEntry = ORNOMModule* (*)();

// The module object a plug-in constructs during static initialisation with
// the bounds of its dictionary table. Entries run when the dictionary is
// next consulted, so registration does not depend on static-init order.
class ORNOMModule {
 public:
  ORNOMModule(const char* name, const ORNOMEntry* first, const ORNOMEntry* last);
  ~ORNOMModule();
  ORNOMModule(const ORNOMModule&) = delete;
  ORNOMModule& operator=(const ORNOMModule&) = delete;

  const std::string& GetName() const { return name_; }
  const ORNOMEntry* FirstEntry() const { return first_; }
  const ORNOMEntry* LastEntry() const { return last_; }

 private:
  std::string name_;
  const ORNOMEntry* first_;
  const ORNOMEntry* last_;
};

class ORNFillDictionary {
 public:
  // Registers an extension class for its late type and interface. A second
  // registration of the same late type and interface is refused (E_FAIL).
  static HRESULT Register(const ORNMetaClass* class_meta, const ORNMetaClass* interface_meta,
                          ORNBOAFactory factory, void* second_function, int flag);
};

namespace orn {

struct DictionaryEntry {
  std::string class_name;
  std::string interface_name;
  std::string late_type;
  std::string framework;
};

// The registered classes in registration order (runs pending module tables first).
std::vector<DictionaryEntry> ListDictionary();

// Answers a query of `iid` on an object of `late_type` through the registered
// extension class. E_NOINTERFACE when no class extends that late type with it.
HRESULT ResolveExtension(std::string_view late_type, const ORNIID& iid, ORNBaseUnknown* extended, void** out);

// Test seam: when set, a query for which the filter answers true is refused.
using QueryFilter = std::function<bool(std::string_view late_type, std::string_view iface)>;
void SetQueryFilter(QueryFilter filter);
bool IsQueryRefused(std::string_view late_type, std::string_view iface);

}  // namespace orn

// A transient host object of a late type, on which extension interfaces are queried.
class ORNObject : public orn::RefCounted, public ORNBaseUnknown {
 public:
  explicit ORNObject(std::string late_type) : late_type_(std::move(late_type)) {}
  HRESULT QueryInterface(const ORNIID& iid, void** out) override;
  unsigned long AddRef() override { return AddRefImpl(); }
  unsigned long Release() override { return ReleaseImpl(); }
  const std::string& GetLateType() const { return late_type_; }

 private:
  std::string late_type_;
};

// Queries `I` on a fresh transient object of `late_type`; empty on refusal.
template <class I>
ORNPtr<I> QueryOnTransient(const char* late_type) {
  auto obj = MakeObject<ORNObject>(late_type);
  return Query<I>(obj);
}
