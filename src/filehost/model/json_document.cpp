// simdjson parses; one walk over its tape beside a scan of the text finds
// each object's "{" (objects come in the same order in both) and checks
// member names, as the line-tracking parse does.
#include "filehost/model/json_document.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "filehost/model/json_tree.h"

// The loader reads simdjson's tape and its list of structural characters,
// which the library keeps out of its stable interface: another version must
// be checked against this file before it is built with.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0,
              "json_document.cpp reads simdjson 3.0's tape layout; check it against this simdjson");

namespace filehost::json {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Counts the line breaks from `counted` up to `upto` into `line`, moving
// `counted` on: every byte is looked at once however often it is asked.
int CountLines(const char*& counted, const char* upto, int& line) {
  while (counted < upto) {
    const char* nl = static_cast<const char*>(std::memchr(counted, '\n', static_cast<std::size_t>(upto - counted)));
    if (nl == nullptr) {
      counted = upto;
      break;
    }
    ++line;
    counted = nl + 1;
  }
  return line;
}

// Walks the text of a well-formed document from one "{" to the next that is
// not inside a string, counting lines on the way; memchr does the walking.
class BraceScanner {
 public:
  BraceScanner(std::string_view text, int first_line)
      : begin_(text.data()), end_(text.data() + text.size()), at_(begin_), counted_(begin_), line_(first_line) {}

  // Offset of the next "{", or npos.
  std::size_t Next() {
    for (;;) {
      if (brace_ == nullptr || brace_ < at_) brace_ = Find(at_, '{');
      if (quote_ == nullptr || quote_ < at_) quote_ = Find(at_, '"');
      if (brace_ == end_) return std::string_view::npos;
      if (brace_ < quote_) {
        at_ = brace_ + 1;
        return static_cast<std::size_t>(brace_ - begin_);
      }
      // A well-formed string ends at the first quote not escaped by an odd
      // number of backslashes.
      const char* close = quote_ + 1;
      for (;;) {
        close = Find(close, '"');
        if (close == end_) return std::string_view::npos;
        const char* back = close;
        while (back > quote_ + 1 && back[-1] == '\\') --back;
        if ((close - back) % 2 == 0) break;
        ++close;
      }
      at_ = close + 1;
    }
  }

  // The line of the last "{" found. Every byte is counted once: text
  // without a line break (a file on one line) is not searched again.
  int Line() {
    const char* upto = at_ - 1;
    return CountLines(counted_, upto, line_);
  }

 private:
  const char* Find(const char* from, char c) const {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
    return hit == nullptr ? end_ : static_cast<const char*>(hit);
  }

  const char* begin_;
  const char* end_;
  const char* at_;
  const char* counted_;  // lines are counted up to here
  const char* brace_ = nullptr;
  const char* quote_ = nullptr;
  int line_;
};

// The same, from the offsets of the structural characters simdjson found
// (every bracket, colon and comma, and the first byte of every value).
class StructuralBraces {
 public:
  StructuralBraces(std::string_view text, int first_line, const std::uint32_t* at, std::uint32_t count)
      : text_(text), at_(at), end_(at + count), counted_(text.data()), line_(first_line) {}

  std::size_t Next() {
    while (at_ != end_) {
      const std::uint32_t offset = *at_++;
      if (text_[offset] == '{') {
        last_ = offset;
        return offset;
      }
    }
    return std::string_view::npos;
  }

  int Line() {
    const char* upto = text_.data() + last_;
    return CountLines(counted_, upto, line_);
  }

 private:
  std::string_view text_;
  const std::uint32_t* at_;
  const std::uint32_t* end_;
  const char* counted_;
  std::size_t last_ = 0;
  int line_;
};

// The end of the value that starts at `at` in a well-formed document.
std::size_t SkipValue(std::string_view text, std::size_t at) {
  const std::size_t n = text.size();
  int depth = 0;
  while (at < n) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      while (at < n && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
      ++at;
      if (depth == 0) return at;
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') {
      if (depth == 0) return at;
      --depth;
      if (depth == 0) return at + 1;
    } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      return at;
    }
    ++at;
  }
  return at;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at;
}

// An object of up to this many members is searched for a name given twice.
constexpr std::size_t kNamesScannedUpTo = 16;

}  // namespace

bool Document::Parse(std::string_view text, std::size_t readable, int first_line, std::size_t max_depth,
                     bool lines) {
  if (readable < text.size() + kPadding || text.size() > UINT32_MAX || max_depth == 0) return false;
  text_ = text;
  first_line_ = first_line;
  objects_.clear();
  // The parser's own buffers (an index entry for every structural
  // character) are gone before a whole file's model is read; the tape stays
  // in `doc_`. A document parsed piece by piece keeps them for the next piece.
  if (!parser_ || parser_->capacity() < text.size() || parser_->max_depth() != max_depth) {
    parser_ = std::make_unique<simdjson::dom::parser>();
    if (parser_->allocate(text.size(), max_depth) != simdjson::SUCCESS) return false;
  }
  const auto parsed = parser_->parse_into_document(doc_, text.data(), text.size(), false);
  if (!pieces_) parser_.reset();
  if (parsed.error() != simdjson::SUCCESS) return false;
  root_ = parsed.value_unsafe();
  if (!lines) return true;
  // A piece's braces are found among the structural characters the parse
  // has just listed; a whole file's list is gone by now, and its text is
  // walked instead.
  if (parser_) {
    const auto& found = *parser_->implementation;
    StructuralBraces braces(text_, first_line_, found.structural_indexes.get(), found.n_structural_indexes);
    return Index(root_, braces);
  }
  BraceScanner braces(text_, first_line_);
  return Index(root_, braces);
}

template <class Braces>
bool Document::Index(element, Braces& braces) {
  // The tape is walked word by word: its objects come in the order of their
  // braces in the text. A "{" or "[" holds the place after its close, a
  // number takes two words, a string's text (its length first) is in the
  // string buffer; the root's first word holds the place of its last.
  const std::uint64_t* const tape = doc_.tape.get();
  const std::uint8_t* const strings = doc_.string_buf.get();
  constexpr std::uint64_t kPayload = 0x00FFFFFFFFFFFFFFULL;
  const auto type = [&](std::size_t i) { return static_cast<char>(tape[i] >> 56); };
  const auto after = [&](std::size_t i) -> std::size_t {
    switch (type(i)) {
      case '{':
      case '[': return static_cast<std::uint32_t>(tape[i]);
      case 'l':
      case 'u':
      case 'd': return i + 2;
      default: return i + 1;
    }
  };
  const auto key = [&](std::size_t i) {
    const std::uint8_t* at = strings + (tape[i] & kPayload);
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return std::string_view(reinterpret_cast<const char*>(at + sizeof length), length);
  };
  if (type(0) != 'r') return false;
  const std::size_t end = static_cast<std::size_t>(tape[0] & kPayload);
  std::string_view names[kNamesScannedUpTo];
  std::unordered_set<std::string_view> many;
  for (std::size_t i = 1; i < end;) {
    if (type(i) != '{') {
      i = type(i) == '[' ? i + 1 : after(i);
      continue;
    }
    const std::size_t close = static_cast<std::uint32_t>(tape[i]) - std::size_t{1};
    const std::size_t at = braces.Next();
    if (at == std::string_view::npos) return false;
    if (close > i + 1)
      objects_.push_back({reinterpret_cast<const char*>(strings + (tape[i + 1] & kPayload) + sizeof(std::uint32_t)),
                          static_cast<std::uint32_t>(at), braces.Line()});
    // A member name given twice: a few are searched, many get a set.
    std::size_t count = 0;
    bool in_set = false;
    for (std::size_t m = i + 1; m < close; m = after(m + 1)) {
      const std::string_view name = key(m);
      if (!in_set) {
        for (std::size_t k = 0; k < count; ++k)
          if (names[k] == name) return false;
        if (count < kNamesScannedUpTo) {
          names[count++] = name;
          continue;
        }
        many.clear();
        many.insert(names, names + count);
        in_set = true;
      }
      if (!many.insert(name).second) return false;
    }
    ++i;
  }
  return true;
}

const Document::ObjectStart* Document::Find(object o) const {
  if (o.size() == 0) return nullptr;
  const char* key = o.begin().key_c_str();
  const auto it = std::lower_bound(objects_.begin(), objects_.end(), key,
                                   [](const ObjectStart& s, const char* k) { return std::less<>()(s.first_key, k); });
  if (it == objects_.end() || it->first_key != key) return nullptr;
  return &*it;
}

std::optional<int> Document::LineOf(object o) const {
  const ObjectStart* start = Find(o);
  if (start == nullptr) return std::nullopt;
  return start->line;
}

std::optional<std::string_view> Document::WrittenValue(object o, std::size_t member) const {
  const ObjectStart* start = Find(o);
  if (start == nullptr || member >= o.size()) return std::nullopt;
  std::size_t at = start->offset + 1;
  for (std::size_t i = 0;; ++i) {
    at = SkipValue(text_, SkipBlanks(text_, at));  // the name
    at = SkipBlanks(text_, at);
    if (at >= text_.size() || text_[at] != ':') return std::nullopt;
    const std::size_t value = SkipBlanks(text_, at + 1);
    at = SkipValue(text_, value);
    if (i == member) return text_.substr(value, at - value);
    at = SkipBlanks(text_, at);
    if (at >= text_.size() || text_[at] != ',') return std::nullopt;
    ++at;
  }
}

namespace {

// memchr jumps from line break to line break; a byte-by-byte count of the
// file twice over cost more than the rest of the outline.
std::size_t LineBreaks(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t breaks = 0;
  const char* at = text.data() + from;
  const char* const end = text.data() + to;
  while (at < end) {
    const void* nl = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (nl == nullptr) break;
    ++breaks;
    at = static_cast<const char*>(nl) + 1;
  }
  return breaks;
}

}  // namespace

bool Outline::Make(std::string_view text, std::size_t readable, std::string_view counted) {
  text_.clear();
  splits_.clear();
  bounds_.clear();
  size_ = 0;
  counted_ = counted;
  if (text.size() > UINT32_MAX) return false;
  if (readable < text.size() + kPadding) {
    std::string padded;
    padded.reserve(text.size() + kPadding);
    padded.assign(text);
    return Make(padded, padded.capacity(), counted);
  }
  // simdjson's first stage lists the offset of every structural character
  // (brackets, colons, commas) and of the first byte of every value, and
  // checks the encoding and that strings close. The list is gone before the
  // model is read.
  std::unique_ptr<simdjson::internal::dom_parser_implementation> stage;
  if (simdjson::get_active_implementation()->create_dom_parser_implementation(text.size(), kMaxDepth, stage) !=
          simdjson::SUCCESS ||
      stage->stage1(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), simdjson::stage1_mode::regular) !=
          simdjson::SUCCESS)
    return false;
  const std::uint32_t* const first = stage->structural_indexes.get();
  const std::uint32_t* const last = first + stage->n_structural_indexes;
  const std::uint32_t* at = first;
  auto peek = [&]() { return at == last ? '\0' : text[*at]; };
  // The value at `at` ends where the next structural character begins, but
  // for blanks: nothing else may stand between the two.
  auto ends_before_next = [&](std::size_t end) { return at != last && SkipBlanks(text, end) == *at; };
  auto is_counted_name = [&](std::size_t name) {
    return name + counted.size() + 1 < text.size() && text.compare(name + 1, counted.size(), counted) == 0 &&
           text[name + counted.size() + 1] == '"';
  };
  // Past the value at `at`, a container to its matching close; within an
  // object, the items of its first array member named `counted` are counted
  // into `items`, that member's place put in `member` and its "[" in `list`.
  auto skip = [&](std::uint32_t* items, std::uint32_t* member, const std::uint32_t** list_at) -> bool {
    const char open = peek();
    if (open != '{' && open != '[') {
      const std::size_t end = SkipValue(text, *at);
      ++at;
      return ends_before_next(end);
    }
    int depth = 0;
    bool name_next = false, in_list = false;
    std::uint32_t members = 0;
    const std::uint32_t* list = nullptr;  // the counted array's "["
    while (at != last) {
      const char c = text[*at];
      if (c == '{' || c == '[') {
        if (++depth == 1) name_next = open == '{';
        else if (at == list) in_list = true;
      } else if (c == '}' || c == ']') {
        if (depth == 2) in_list = false;
        if (--depth == 0) {
          ++at;
          return ends_before_next(at[-1] + std::size_t{1});
        }
      } else if (depth == 1) {
        if (c == ',') {
          name_next = open == '{';
          ++members;
        } else if (name_next) {
          name_next = false;
          if (items != nullptr && list == nullptr && !counted.empty() && is_counted_name(*at) && last - at > 3 &&
              text[at[1]] == ':' && text[at[2]] == '[') {
            list = at + 2;
            *items = text[at[3]] == ']' ? 0 : 1;
            *member = members;
            *list_at = list;
          }
        }
      } else if (in_list && depth == 2 && c == ',') {
        ++*items;
      }
      ++at;
    }
    return false;
  };
  std::string out;
  std::size_t copied = 0;  // text before this is in `out` or stands for a split
  std::size_t line = 1, counted_to = 0;
  auto line_at = [&](std::size_t offset) {
    line += LineBreaks(text, counted_to, offset);
    counted_to = offset;
    return line;
  };
  if (peek() != '{') return false;
  ++at;
  if (peek() == '}') return false;  // nothing to split
  for (std::size_t member = 0;; ++member) {
    if (peek() != '"') return false;
    const std::size_t name_end = SkipValue(text, *at);
    ++at;
    if (peek() != ':' || !ends_before_next(name_end)) return false;
    ++at;
    if (at == last) return false;
    if (peek() == '[') {
      // Items must be separated by blanks and commas only: then the items
      // parsed one by one and the outline parsed alone say what the whole
      // file would.
      Split split{member, {}, {}};
      const std::size_t open = *at;
      ++at;
      if (peek() != ']') {
        for (;;) {
          if (at == last) return false;
          const std::size_t begin = *at;
          std::uint32_t items = 0, counted_member = 0;
          const std::uint32_t* list = nullptr;
          if (!skip(&items, &counted_member, &list)) return false;
          const bool container = text[begin] == '{' || text[begin] == '[';
          const std::size_t end = container ? at[-1] + std::size_t{1} : SkipValue(text, begin);
          if (end <= begin || end > text.size()) return false;
          if (end - begin >= kSlicedFrom && items > 0) {
            // The counted array's "[", what ends each item, and its "]":
            // a second walk over its structural characters, for a large piece alone.
            const std::size_t bounds = bounds_.size();
            int depth = 0;
            for (const std::uint32_t* b = list; b != at; ++b) {
              const char c = text[*b];
              if (c == '{' || c == '[') {
                if (++depth == 1) bounds_.push_back(*b);
              } else if (c == '}' || c == ']') {
                if (--depth == 0) {
                  bounds_.push_back(*b);
                  break;
                }
              } else if (depth == 1 && c == ',') {
                bounds_.push_back(*b);
              }
            }
            if (bounds_.size() - bounds == items + std::size_t{1})
              split.sliced.push_back({static_cast<std::uint32_t>(split.pieces.size()), counted_member, bounds});
            else
              bounds_.resize(bounds);
          }
          split.pieces.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin),
                                  static_cast<std::int32_t>(line_at(begin)), items});
          if (peek() == ']') break;
          if (peek() != ',') return false;
          ++at;
          if (peek() == ']') return false;
        }
      }
      if (peek() != ']') return false;
      const std::size_t close = *at;
      out.append(text.substr(copied, open + 1 - copied));
      out.append(LineBreaks(text, open, close), '\n');
      copied = close;
      ++at;
      if (!split.pieces.empty()) splits_.push_back(std::move(split));
    } else {
      if (!skip(nullptr, nullptr, nullptr)) return false;
    }
    if (peek() == '}') break;
    if (peek() != ',') return false;
    ++at;
  }
  ++at;
  if (at != last || splits_.empty()) {
    splits_.clear();
    bounds_.clear();
    return false;
  }
  out.append(text.substr(copied));
  size_ = out.size();
  out.resize(size_ + kPadding, ' ');
  text_ = std::move(out);
  return true;
}

const Outline::Split* Outline::Find(std::size_t member) const {
  for (const Split& s : splits_)
    if (s.member == member) return &s;
  return nullptr;
}

const Outline::Sliced* Outline::FindSliced(const Split& split, std::size_t piece) const {
  const auto it = std::lower_bound(split.sliced.begin(), split.sliced.end(), piece,
                                   [](const Sliced& s, std::size_t p) { return s.piece < p; });
  return it != split.sliced.end() && it->piece == piece ? &*it : nullptr;
}

void Outline::Cut(std::string_view text, const Piece& piece, const Sliced& sliced, std::string& emptied,
                  std::vector<Slice>& slices) const {
  const std::uint32_t* const bounds = bounds_.data() + sliced.bounds;
  const std::size_t open = bounds[0], close = bounds[piece.items];
  slices.clear();
  std::size_t counted_to = open + 1;
  const std::size_t first_line = static_cast<std::size_t>(piece.line) + LineBreaks(text, piece.offset, counted_to);
  std::size_t line = first_line;
  for (std::uint32_t first = 0; first < piece.items;) {
    std::uint32_t next = first + 1;
    while (next < piece.items && bounds[next + 1] - bounds[first] <= kSliceBytes) ++next;
    const std::size_t from = bounds[first] + std::size_t{1};
    line += LineBreaks(text, counted_to, from);
    counted_to = from;
    slices.push_back({first, next - first, static_cast<std::int32_t>(line)});
    first = next;
  }
  const std::size_t breaks = line - first_line + LineBreaks(text, counted_to, close);
  emptied.clear();
  emptied.reserve(piece.size - (close - open - 1) + breaks + kPadding);
  emptied.append(text.substr(piece.offset, open + 1 - piece.offset));
  emptied.append(breaks, '\n');
  emptied.append(text.substr(close, piece.offset + piece.size - close));
  const std::size_t size = emptied.size();
  emptied.resize(size + kPadding, ' ');
  emptied.resize(size);
}

std::string_view Outline::SliceText(std::string_view text, const Sliced& sliced, const Slice& slice,
                                    std::string& out) const {
  const std::uint32_t* const bounds = bounds_.data() + sliced.bounds;
  const std::size_t from = bounds[slice.first] + std::size_t{1}, to = bounds[slice.first + slice.count];
  out.clear();
  out.reserve(to - from + 2 + kPadding);
  out.push_back('[');
  out.append(text.substr(from, to - from));
  out.push_back(']');
  return out;
}

}  // namespace filehost::json
