// The host's 0-based string list object.
#include "host/lists.h"

namespace {

// Holds its own vector of texts behind the host's string list interface, filled once by
// MakeStringList and then changed through Add and Remove. A null out-pointer or an index out of
// range gives E_INVALIDARG and leaves the list as it was.
class StringListImpl final : public orn::RefCounted, public ORNIStringList {
 public:
  explicit StringListImpl(std::vector<ORNUnicodeString> texts) : texts_(std::move(texts)) {}
  ORN_IMPLEMENT_UNKNOWN(ORNIStringList)

  HRESULT Count(unsigned int* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = static_cast<unsigned int>(texts_.size());
    return S_OK;
  }
  HRESULT Item(unsigned int index, ORNUnicodeString* text) override {
    if (text == nullptr || index >= texts_.size()) return E_INVALIDARG;
    *text = texts_[index];
    return S_OK;
  }
  HRESULT Add(unsigned int index, const ORNUnicodeString& text) override {
    // Size itself is allowed, as inserting at the end appends: with 3 texts, 3 passes and 4 is
    // refused.
    if (index > texts_.size()) return E_INVALIDARG;
    texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(index), text);
    return S_OK;
  }
  HRESULT Remove(const ORNUnicodeString& text) override {
    for (auto it = texts_.begin(); it != texts_.end(); ++it) {
      if (*it == text) {
        texts_.erase(it);
        // Leaves at once because erase invalidates the iterator; later duplicates stay.
        return S_OK;
      }
    }
    return S_FALSE;
  }

 private:
  std::vector<ORNUnicodeString> texts_;
};

}  // namespace

ORNPtr<ORNIStringList> orn::MakeStringList(std::vector<ORNUnicodeString> texts) {
  return ORNPtr<ORNIStringList>::Adopt(new StringListImpl(std::move(texts)));
}
