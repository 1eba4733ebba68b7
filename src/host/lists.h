// Host lists. ORNListVal… lists are 1-based; ORNIStringList is 0-based.
#pragma once

#include <vector>

#include "host/ptr.h"
#include "host/text.h"

// A 1-based value list, as the host's ORNListVal types index.
template <class T>
class ORNListVal1 {
 public:
  int Size() const { return static_cast<int>(items_.size()); }
  // Item at 1-based position; positions outside 1..Size() are a programmer error.
  const T& At1(int position) const { return items_.at(static_cast<std::size_t>(position - 1)); }
  T& At1(int position) { return items_.at(static_cast<std::size_t>(position - 1)); }
  void Append(T value) { items_.push_back(std::move(value)); }
  // 1-based position of the first identical item, 0 when absent.
  int Locate(const T& value) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value) return static_cast<int>(i + 1);
    return 0;
  }
  void RemoveAll() { items_.clear(); }
  void Reserve(int n) { items_.reserve(static_cast<std::size_t>(n)); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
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
