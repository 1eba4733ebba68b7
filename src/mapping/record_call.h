// What a record writer is handed for one component: the SKEY that the
// classification gave, the sink and the run's call data. Writers in pcf/ and
// the run's dispatch share it.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/lists.h"
#include "host/text.h"
#include "output/pcf_sink.h"

class ORNICluISOAttributeMapping;

namespace mapping {

// An SKEY as a value: the classification gives one of at most four
// characters, and a writer extends its own copy with an end style code.
class Skey {
 public:
  static constexpr std::size_t kCapacity = 7;

  Skey() = default;
  // `text` up to kCapacity characters.
  explicit Skey(std::string_view text) { Append(text); }

  std::string_view View() const { return {text_, size_}; }
  // NUL-ended.
  const char* c_str() const { return text_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Appends what fits of `more`.
  void Append(std::string_view more) {
    for (const char c : more) {
      if (size_ == kCapacity) break;
      text_[size_++] = c;
    }
    text_[size_] = '\0';
  }

  friend bool operator==(const Skey& a, std::string_view b) { return a.View() == b; }

 private:
  char text_[kCapacity + 1] = {};
  unsigned char size_ = 0;
};

// The supports the pipe writers have written, in order: MATERIALS lists
// them, and the run writes none of them again.
struct WrittenSupports {
  ORNListValORNBaseUnknown_var parts;
  ORNListValORNUnicodeString item_codes;  // what each record's ITEM-CODE line names, empty for none
  ORNListValORNUnicodeString ids;         // their own identifiers, which the run looks a support up by
};

// One record writer call. Writers that take no SKEY, support list or
// selection ignore those members.
struct RecordCall {
  ORNBaseUnknown* component = nullptr;
  ORNICluISOAttributeMapping* mapping = nullptr;
  const pcf::PcfSink* sink = nullptr;  // where the record goes, in the run's units
  Skey skey;                           // the run's: a writer extends its own copy
  WrittenSupports* written_supports = nullptr;  // a pipe writer appends the supports it writes
  const ORNListValORNBaseUnknown_var* input_objects = nullptr;
  int selection_kind = -1;
  bool* split_points = nullptr;
};

}  // namespace mapping
