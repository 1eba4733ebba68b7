// model.json parsed by simdjson, for files with nothing to report: its own
// tape is the only tree, and what messages and attribute texts need beyond
// it (the line an object starts on, a number as written) is found in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <vector>

namespace filehost::json {

// Bytes past the end of the text that the parser may read.
inline constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;

class Document {
 public:
  // Parses `text`; `readable` bytes from text.data() may be read (at least
  // text.size() + kPadding). False on whatever the line-tracking parse would
  // report: syntax, encoding, numbers out of range, nesting too deep, a
  // member name given twice.
  bool Parse(std::string_view text, std::size_t readable);

  simdjson::dom::element Root() const { return root_; }

  // The line the object's "{" stands on; nullopt for an empty object, which
  // has nothing to find it by.
  std::optional<int> LineOf(simdjson::dom::object object) const;

  // The text of member `member` (0-based) of `object` as the file writes it;
  // for numbers, whose written form the tape does not keep.
  std::optional<std::string_view> WrittenValue(simdjson::dom::object object, std::size_t member) const;

 private:
  // 16 bytes an object: a model may not pass 512 MB, so an offset fits in 32 bits.
  struct ObjectStart {
    const char* first_key;  // in the parser's string buffer, which grows in file order
    std::uint32_t offset;   // of the "{"
    std::int32_t line;
  };
  bool Index(simdjson::dom::element root);
  const ObjectStart* Find(simdjson::dom::object object) const;

  simdjson::dom::document doc_;
  simdjson::dom::element root_;
  std::string_view text_;
  std::vector<ObjectStart> objects_;  // non-empty objects, in file order
};

}  // namespace filehost::json
