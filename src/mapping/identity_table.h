// Flat tables of object identities for the run's per-component look-ups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mapping {

// An open-addressed table of keys (a pointer, or a pair of them) with a value
// each, in one vector. At a million components a node map costs a bucket and a
// node on every look-up, each a cache miss, and a tree some twenty; here most
// look-ups read one slot. Nothing is removed but everything at once, and the
// table is never walked, so its order is nobody's.
template <class Key, class Value>
class IdentityTable {
 public:
  // Room for `count` keys without growing.
  void Reserve(std::size_t count) {
    std::size_t want = kMinSlots;
    while (want < 2 * count) want *= 2;
    if (want > slots_.size()) Grow(want);
  }
  // The value of `key`, or null.
  const Value* Find(const Key& key) const {
    if (size_ == 0) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  bool Holds(const Key& key) const { return Find(key) != nullptr; }
  // Keeps `value` for `key` unless the key is there already (its first value
  // stays); true when it was added.
  bool Insert(const Key& key, Value value) {
    if (2 * (size_ + 1) > slots_.size()) Grow(slots_.empty() ? kMinSlots : 2 * slots_.size());
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      Slot& slot = slots_[i];
      if (slot.used) {
        if (slot.key == key) return false;
        continue;
      }
      slot = Slot{key, std::move(value), true};
      ++size_;
      return true;
    }
  }
  std::size_t Size() const { return size_; }
  // Empties the table and gives its memory back.
  void Clear() {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };
  static constexpr std::size_t kMinSlots = 16;

  static std::uint64_t Mix(const void* p) {
    // Fibonacci hashing: addresses differ mostly in their middle bits.
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
  }
  static std::uint64_t HashOf(const void* p) { return Mix(p); }
  static std::uint64_t HashOf(const std::pair<const void*, const void*>& p) {
    const std::uint64_t b = Mix(p.second);
    return Mix(p.first) ^ ((b << 29) | (b >> 35));
  }
  std::size_t Mask() const { return slots_.size() - 1; }
  std::size_t Home(const Key& key) const {
    // The high bits of the product are the well-mixed ones.
    return static_cast<std::size_t>(HashOf(key) >> 32) & Mask();
  }
  void Grow(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(slots_);
    size_ = 0;
    for (Slot& slot : old)
      if (slot.used) (void)Insert(slot.key, std::move(slot.value));
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

struct NoValue {};

}  // namespace mapping
