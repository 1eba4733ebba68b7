// simdjson parses; one walk over its tape beside a scan of the text finds
// each object's "{" (objects come in the same order in both) and checks
// member names, as the line-tracking parse does.
#include "filehost/model/json_document.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "filehost/model/json_tree.h"

namespace filehost::json {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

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
    while (counted_ < upto) {
      const char* nl = static_cast<const char*>(std::memchr(counted_, '\n', static_cast<std::size_t>(upto - counted_)));
      if (nl == nullptr) {
        counted_ = upto;
        break;
      }
      ++line_;
      counted_ = nl + 1;
    }
    return line_;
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
    while (counted_ < upto) {
      const char* nl = static_cast<const char*>(std::memchr(counted_, '\n', static_cast<std::size_t>(upto - counted_)));
      if (nl == nullptr) {
        counted_ = upto;
        break;
      }
      ++line_;
      counted_ = nl + 1;
    }
    return line_;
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

// Small objects are searched; a large one gets a set of its names.
bool HasRepeatedName(object o) {
  constexpr std::size_t kScanUpTo = 16;
  if (o.size() <= kScanUpTo) {
    std::string_view seen[kScanUpTo];
    std::size_t count = 0;
    for (const auto& member : o) {
      for (std::size_t i = 0; i < count; ++i)
        if (seen[i] == member.key) return true;
      seen[count++] = member.key;
    }
    return false;
  }
  std::unordered_set<std::string_view> names;
  names.reserve(o.size());
  for (const auto& member : o)
    if (!names.insert(member.key).second) return true;
  return false;
}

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
bool Document::Index(element root, Braces& braces) {
  // Containers still to walk, each with the next of its items; the tape
  // order of objects is the order of their braces in the text.
  struct Open {
    bool is_object;
    simdjson::dom::array::iterator item, item_end;
    object::iterator member, member_end;
  };
  std::vector<Open> stack;
  auto enter = [&](element e) -> bool {
    if (e.type() == element_type::OBJECT) {
      const object o = e.get_object().value_unsafe();
      const std::size_t at = braces.Next();
      if (at == std::string_view::npos) return false;
      if (o.size() != 0) objects_.push_back({o.begin().key_c_str(), static_cast<std::uint32_t>(at), braces.Line()});
      if (HasRepeatedName(o)) return false;
      Open open{};
      open.is_object = true;
      open.member = o.begin();
      open.member_end = o.end();
      stack.push_back(open);
    } else if (e.type() == element_type::ARRAY) {
      const auto a = e.get_array().value_unsafe();
      Open open{};
      open.is_object = false;
      open.item = a.begin();
      open.item_end = a.end();
      stack.push_back(open);
    }
    return true;
  };
  if (!enter(root)) return false;
  while (!stack.empty()) {
    Open& top = stack.back();
    element next;
    if (top.is_object) {
      if (top.member == top.member_end) {
        stack.pop_back();
        continue;
      }
      next = top.member.value();
      ++top.member;
    } else {
      if (top.item == top.item_end) {
        stack.pop_back();
        continue;
      }
      next = *top.item;
      ++top.item;
    }
    if (!enter(next)) return false;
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
  // into `items`.
  auto skip = [&](std::uint32_t* items) -> bool {
    const char open = peek();
    if (open != '{' && open != '[') {
      const std::size_t end = SkipValue(text, *at);
      ++at;
      return ends_before_next(end);
    }
    int depth = 0;
    bool name_next = false, in_list = false;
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
        } else if (name_next) {
          name_next = false;
          if (items != nullptr && list == nullptr && !counted.empty() && is_counted_name(*at) && last - at > 3 &&
              text[at[1]] == ':' && text[at[2]] == '[') {
            list = at + 2;
            *items = text[at[3]] == ']' ? 0 : 1;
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
      Split split{member, {}};
      const std::size_t open = *at;
      ++at;
      if (peek() != ']') {
        for (;;) {
          if (at == last) return false;
          const std::size_t begin = *at;
          std::uint32_t items = 0;
          if (!skip(&items)) return false;
          const bool container = text[begin] == '{' || text[begin] == '[';
          const std::size_t end = container ? at[-1] + std::size_t{1} : SkipValue(text, begin);
          if (end <= begin || end > text.size()) return false;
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
      if (!skip(nullptr)) return false;
    }
    if (peek() == '}') break;
    if (peek() != ',') return false;
    ++at;
  }
  ++at;
  if (at != last || splits_.empty()) {
    splits_.clear();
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

}  // namespace filehost::json
