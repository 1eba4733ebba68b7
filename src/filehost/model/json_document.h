// model.json parsed by simdjson, for files with nothing to report: its own
// tape is the only tree, and what messages and attribute texts need beyond
// it (the line an object starts on, a number as written) is found in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <vector>

#include "filehost/model/json_tree.h"

namespace filehost::json {

// Bytes past the end of the text that the parser may read.
inline constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;

class Document {
 public:
  Document() = default;
  // For pieces of one file parsed in turn: the parser is kept between them.
  explicit Document(bool pieces) : pieces_(pieces) {}

  // Parses `text`; `readable` bytes from text.data() may be read (at least
  // text.size() + kPadding). False on whatever the line-tracking parse would
  // report: syntax, encoding, numbers out of range, nesting too deep, a
  // member name given twice.
  // A piece of a larger file gives the line its text starts on and the
  // nesting its place in the file leaves it.
  // Without `lines`, only the tape is made: LineOf and WrittenValue answer
  // nothing, and member names given twice pass.
  bool Parse(std::string_view text, std::size_t readable, int first_line = 1, std::size_t max_depth = kMaxDepth,
             bool lines = true);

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
  template <class Braces>
  bool Index(simdjson::dom::element root, Braces& braces);
  const ObjectStart* Find(simdjson::dom::object object) const;

  bool pieces_ = false;
  std::unique_ptr<simdjson::dom::parser> parser_;
  simdjson::dom::document doc_;
  simdjson::dom::element root_;
  std::string_view text_;
  int first_line_ = 1;
  std::vector<ObjectStart> objects_;  // non-empty objects, in file order
};

// A large file is parsed a piece at a time, so that no tape of the whole
// file is ever held: the top-level object with each of its arrays emptied
// (the outline; line breaks are kept, so lines stay those of the file), then
// each item of those arrays on its own. What the scan cannot place makes
// Make false, and the file is parsed whole.
class Outline {
 public:
  struct Piece {
    std::uint32_t offset;  // in the file's text
    std::uint32_t size;
    std::int32_t line;  // the line the piece starts on
    // An object's: the items of its first array member named as Make was
    // asked (written so; a name written with escapes is not counted).
    std::uint32_t items;
  };
  // A piece whose text is large, with its counted array read in slices:
  // no tape of the whole piece is held either.
  struct Sliced {
    std::uint32_t piece;   // in its split
    std::uint32_t member;  // the counted array's, 0-based, among the piece's members
    std::size_t bounds;    // the array's "[", then what ends each item ("," or "]"), from here in Bounds
  };
  struct Split {
    std::size_t member;  // 0-based, among the top-level object's members
    std::vector<Piece> pieces;
    std::vector<Sliced> sliced;  // by piece
  };
  // Items [first, first + count) of a sliced array, their text from the line `line`.
  struct Slice {
    std::uint32_t first;
    std::uint32_t count;
    std::int32_t line;
  };
  // A piece is sliced from this size; a slice holds items up to about the second.
  static constexpr std::size_t kSlicedFrom = std::size_t{1} << 20;
  static constexpr std::size_t kSliceBytes = std::size_t{128} << 10;

  // `readable` bytes from text.data() may be read (a shorter text is copied
  // first); `counted`: the member whose items each piece counts.
  bool Make(std::string_view text, std::size_t readable = 0, std::string_view counted = {});
  std::string_view Counted() const { return counted_; }
  // The outline's text, with room for the parser to read past its end.
  std::string_view Text() const { return {text_.data(), size_}; }
  std::size_t Readable() const { return text_.size(); }
  const Split* Find(std::size_t member) const;
  const Sliced* FindSliced(const Split& split, std::size_t piece) const;

  // The sliced piece with its counted array's items left out (their line
  // breaks kept, so lines stay those of the file) into `emptied`, padded;
  // and the items cut into slices. `text` is the file's text.
  void Cut(std::string_view text, const Piece& piece, const Sliced& sliced, std::string& emptied,
           std::vector<Slice>& slices) const;
  // A slice's items as an array of their own (its "[" on the first item's
  // line), into `out`, padded; the text without its padding.
  std::string_view SliceText(std::string_view text, const Sliced& sliced, const Slice& slice, std::string& out) const;

 private:
  std::string text_;  // padded
  std::size_t size_ = 0;
  std::vector<Split> splits_;
  std::vector<std::uint32_t> bounds_;  // of every sliced array, in turn
  std::string counted_;
};

}  // namespace filehost::json
