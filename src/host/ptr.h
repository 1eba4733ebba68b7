// ORNPtr<I>: owns one reference of a host object, so nobody calls Release by hand.
#pragma once

#include <type_traits>
#include <utility>

#include "host/unknown.h"

template <class I>
class ORNPtr {
 public:
  ORNPtr() = default;
  ORNPtr(std::nullptr_t) {}
  // Shares a reference: adds one count.
  explicit ORNPtr(I* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  // Takes over a count the caller already owns (a fresh object, an out-parameter).
  static ORNPtr Adopt(I* p) {
    ORNPtr r;
    r.p_ = p;
    return r;
  }
  ORNPtr(const ORNPtr& o) : ORNPtr(o.p_) {}
  ORNPtr(ORNPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // Only towards a base interface; any other interface is reached by Query.
  template <class J>
    requires std::is_convertible_v<J*, I*>
  ORNPtr(const ORNPtr<J>& o) : ORNPtr(static_cast<I*>(o.Get())) {}
  ORNPtr& operator=(ORNPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ORNPtr() { Reset(); }

  I* Get() const { return p_; }
  I* operator->() const { return p_; }
  I& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Releases what is held and hands out the slot for an out-parameter.
  I** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Gives up ownership of the count without releasing it.
  [[nodiscard]] I* Detach() { return std::exchange(p_, nullptr); }

  friend bool operator==(const ORNPtr& a, const ORNPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ORNPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  I* p_ = nullptr;
};

// Queries interface I on an object; empty when the object is null or refuses.
template <class I, class From>
ORNPtr<I> Query(From* obj) {
  ORNPtr<I> r;
  if (obj == nullptr) return r;
  if (FAILED(obj->QueryInterface(I::IID, r.PutVoid()))) (void)r.Detach();
  return r;
}

template <class I, class From>
ORNPtr<I> Query(const ORNPtr<From>& obj) {
  return Query<I>(obj.Get());
}

// Makes a new implementation object, adopting its initial count.
template <class T, class... Args>
ORNPtr<T> MakeObject(Args&&... args) {
  return ORNPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}
