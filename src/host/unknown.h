// The base of every host interface: reference counting and interface query.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "host/result.h"

// An interface identifier. Compared by name so that identifiers defined in
// separately loaded libraries still match.
struct ORNIID {
  std::string_view name;
  // A query walks down a list of identifiers: a differing hash rules one out
  // without a look at its text (FNV-1a, made at compile time for constants).
  std::uint32_t hash = Hash(name);

  static constexpr std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }
  // The same constant is the usual case, and needs no look at the text.
  friend bool operator==(const ORNIID& a, const ORNIID& b) {
    return a.hash == b.hash &&
           ((a.name.data() == b.name.data() && a.name.size() == b.name.size()) || a.name == b.name);
  }
};

// Every interface class names its identifier as a static member `IID`.
#define ORN_DECLARE_IID(Iface) \
  static constexpr ORNIID IID{#Iface}

class ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNBaseUnknown);
  virtual HRESULT QueryInterface(const ORNIID& iid, void** out) = 0;
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

 protected:
  ORNBaseUnknown() = default;
  ORNBaseUnknown(const ORNBaseUnknown&) = default;
  ORNBaseUnknown& operator=(const ORNBaseUnknown&) = default;
  virtual ~ORNBaseUnknown() = default;
};

namespace orn {

// Number of host objects alive in this process. Every object that derives from
// RefCounted counts; a test ends by checking this is back to zero.
std::size_t LiveObjectCount();

namespace detail {
// Counted where objects are made and destroyed: a call each cost as much as the count.
extern std::atomic<long long> g_live_objects;
}

// Reference count and live-object accounting for implementations. Derive
// from it alongside the interfaces and answer QueryInterface with QueryFor.
class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  // Host objects come and go by the hundred thousand (one transient object
  // per table lookup); their memory is kept for the next of the same size.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // The kept blocks have the heap's usual alignment only.
  static void* operator new(std::size_t size, std::align_val_t alignment) = delete;

 protected:
  RefCounted() { ++detail::g_live_objects; }
  virtual ~RefCounted() { --detail::g_live_objects; }

  unsigned long AddRefImpl() { return ++refs_; }
  unsigned long ReleaseImpl() {
    const unsigned long left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<unsigned long> refs_{1};
};

// Answers a query for one of the listed interfaces of `self` (plus the base),
// adding a reference on success.
template <class... Ifaces, class Self>
HRESULT QueryFor(Self* self, const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  bool found = false;
  ((!found && iid == Ifaces::IID ? (*out = static_cast<Ifaces*>(self), found = true) : false), ...);
  if (!found && iid == ORNBaseUnknown::IID) {
    *out = static_cast<ORNBaseUnknown*>(static_cast<std::tuple_element_t<0, std::tuple<Ifaces...>>*>(self));
    found = true;
  }
  if (!found) return E_NOINTERFACE;
  self->AddRef();
  return S_OK;
}

// The object behind `object` when it is exactly a T, else null. Cheaper than
// dynamic_cast, which searches every base of a class with many interfaces:
// for a final class the dynamic type says it all, and the complete object
// is found from any of its interface pointers.
template <class T>
const T* ExactCast(const ORNBaseUnknown* object) {
  static_assert(std::is_final_v<T> && std::is_polymorphic_v<T>);
  if (object == nullptr || typeid(*object) != typeid(T)) return nullptr;
  return static_cast<const T*>(dynamic_cast<const void*>(object));
}

}  // namespace orn

// Implements the three base operations for a class deriving from RefCounted
// and the listed interfaces.
#define ORN_IMPLEMENT_UNKNOWN(...)                                                   \
  HRESULT QueryInterface(const ORNIID& iid, void** out) override {                   \
    return ::orn::QueryFor<__VA_ARGS__>(this, iid, out);                             \
  }                                                                                  \
  unsigned long AddRef() override { return AddRefImpl(); }                           \
  unsigned long Release() override { return ReleaseImpl(); }
