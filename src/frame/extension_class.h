// What the host's object model asks of every extension class: a meta object
// made once, a constructor, a factory, and a registration entry.
#pragma once

#include <atomic>
#include <type_traits>

#include "host/guarded.h"
#include "host/object_model.h"

namespace frame {

inline constexpr const char* kFramework = "ORNEns3DLayout";

// The module object of the dictionary table; defined in module.cpp.
ORNOMModule& TheModule();

// Impl implements Iface and extends the late type given by Traits.
template <class Impl, class Iface>
class ExtensionClass {
 public:
  // Created on first use, once, also when several threads ask at the same time.
  static const ORNMetaClass* MetaObject(const char* class_name, const char* late_type) {
    static std::atomic<const ORNMetaClass*> meta{nullptr};
    if (const ORNMetaClass* m = meta.load(std::memory_order_acquire)) return m;
    const ORNMetaClass* iface = ORNInterfaceMeta(Iface::IID);
    std::lock_guard lock(om_guard());
    if (meta.load(std::memory_order_relaxed) == nullptr) {
      meta.store(internal::fct_RetrieveMetaObject(class_name, ORN_KIND_EXTENSION, iface, late_type, kFramework,
                                                  sizeof(Impl)),
                 std::memory_order_release);
    }
    return meta.load(std::memory_order_relaxed);
  }

  // A class that takes the extended object is given it; the others do not need it.
  static ORNBaseUnknown* Construct(ORNBaseUnknown* extended) {
    if constexpr (std::is_constructible_v<Impl, ORNBaseUnknown*>)
      return static_cast<Iface*>(new Impl(extended));
    else
      return static_cast<Iface*>(new Impl());
  }

  static bool IsAKindOf(const ORNMetaClass* meta, const char* class_name, const char* late_type) {
    return MetaObject(class_name, late_type)->IsAKindOf(meta);
  }
};

}  // namespace frame

// Declares the factory of one class with C linkage under its CreateBOA name,
// and the registration entry that puts it into the dictionary. Both are
// called by the host, so no exception leaves them; a class whose
// registration threw is simply not announced.
#define PCFGEN_EXTENSION(Iface, Impl, LateType)                                                            \
  extern "C" HRESULT CreateBOA##Iface##Impl(ORNBaseUnknown* extended, ORNBaseUnknown* outer,               \
                                             ORNBaseUnknown** out) {                                       \
    using Class = ::frame::ExtensionClass<Impl, Iface>;                                                    \
    return orn::Guarded([&] {                                                                              \
      return ToCreateBOA(extended, outer, Class::MetaObject(#Impl, LateType), Iface::IID, &Class::Construct, \
                         out);                                                                             \
    });                                                                                                    \
  }                                                                                                        \
  static ORNOMModule* Register##Impl() {                                                                   \
    using Class = ::frame::ExtensionClass<Impl, Iface>;                                                    \
    try {                                                                                                  \
      (void)ORNFillDictionary::Register(Class::MetaObject(#Impl, LateType), ORNInterfaceMeta(Iface::IID),  \
                                        &CreateBOA##Iface##Impl, nullptr, 1);                              \
    } catch (...) {                                                                                        \
    }                                                                                                      \
    return &::frame::TheModule();                                                                          \
  }
