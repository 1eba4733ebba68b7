// Host lists. ORNListVal… lists are 1-based; ORNIStringList is 0-based.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/ptr.h"
#include "host/text.h"

// A 1-based value list, as the host's ORNListVal types index.
template <class T>
class ORNListVal1 {
 public:
  ORNListVal1() = default;
  ORNListVal1(const ORNListVal1& other) : items_(other.items_) {}
  ORNListVal1(ORNListVal1&& other) noexcept : items_(std::move(other.items_)) { other.positions_.reset(); }
  ORNListVal1& operator=(const ORNListVal1& other) {
    if (this != &other) {
      items_ = other.items_;
      positions_.reset();
    }
    return *this;
  }
  ORNListVal1& operator=(ORNListVal1&& other) noexcept {
    items_ = std::move(other.items_);
    positions_.reset();
    other.positions_.reset();
    return *this;
  }

  int Size() const { return static_cast<int>(items_.size()); }
  // Item at 1-based position; positions outside 1..Size() are a programmer error.
  const T& At1(int position) const { return items_.at(static_cast<std::size_t>(position - 1)); }
  T& At1(int position) {
    positions_.reset();  // the caller may replace the item
    return items_.at(static_cast<std::size_t>(position - 1));
  }
  void Append(T value) {
    items_.push_back(std::move(value));
    positions_.reset();
  }
  // 1-based position of the first identical item, 0 when absent.
  int Locate(const T& value) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value) return static_cast<int>(i + 1);
    return 0;
  }
  // 1-based position of the first item holding `object` itself, 0 when
  // absent. A long list (a run's selection, searched once per part) keeps an
  // index of its items from the first search until it changes.
  template <class P>
  int LocatePointer(const P* object) const
    requires requires(const T& item) { static_cast<const P*>(item.Get()); }
  {
    constexpr std::size_t kScanned = 16;
    if (items_.size() <= kScanned) {
      for (std::size_t i = 0; i < items_.size(); ++i)
        if (static_cast<const P*>(items_[i].Get()) == object) return static_cast<int>(i + 1);
      return 0;
    }
    if (!positions_) {
      positions_ = std::make_unique<std::unordered_map<const void*, int>>();
      positions_->reserve(items_.size());
      for (std::size_t i = 0; i < items_.size(); ++i)
        positions_->emplace(static_cast<const P*>(items_[i].Get()), static_cast<int>(i + 1));  // keeps the first
    }
    const auto it = positions_->find(object);
    return it == positions_->end() ? 0 : it->second;
  }
  void RemoveAll() {
    items_.clear();
    positions_.reset();
  }
  void Reserve(int n) { items_.reserve(static_cast<std::size_t>(n)); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
  mutable std::unique_ptr<std::unordered_map<const void*, int>> positions_;
};

using ORNListValORNUnicodeString = ORNListVal1<ORNUnicodeString>;
using ORNListValORNBaseUnknown_var = ORNListVal1<ORNPtr<ORNBaseUnknown>>;
using ORNListValInt = ORNListVal1<int>;

// A 0-based list of texts handed out as a host object.
class ORNIStringList : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIStringList);
  virtual HRESULT Count(unsigned int* count) = 0;
  // Text at 0-based index; E_INVALIDARG outside 0..Count()-1.
  virtual HRESULT Item(unsigned int index, ORNUnicodeString* text) = 0;
  // Inserts before 0-based `index`; `index` equal to Count() appends. E_INVALIDARG beyond that.
  virtual HRESULT Add(unsigned int index, const ORNUnicodeString& text) = 0;
  // Takes out the first identical entry: S_OK when one was there, S_FALSE otherwise.
  virtual HRESULT Remove(const ORNUnicodeString& text) = 0;
};

namespace orn {
// Makes a host string list holding `texts`.
ORNPtr<ORNIStringList> MakeStringList(std::vector<ORNUnicodeString> texts);
}  // namespace orn
