// Reads JSON with nlohmann's SAX parser over an input that counts how far it
// has read, so every value gets the line it was written on.
#include "filehost/model/json_tree.h"

#include <cctype>
#include <cstddef>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace filehost::json {

const Node* Node::Find(std::string_view key) const {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].name == key) return &items[i];
  return nullptr;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "a value";
}

void AppendPointer(std::string& pointer, std::string_view segment) {
  pointer += '/';
  for (char c : segment) {
    if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else pointer += c;
  }
}

namespace {

// Hands the text to the parser byte by byte and records how far it got.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* p, const char** furthest) : p_(p), furthest_(furthest) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    ++p_;
    if (furthest_ != nullptr && p_ > *furthest_) *furthest_ = p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  [[maybe_unused]] friend bool operator==(const CountingIterator& a, const CountingIterator& b) { return a.p_ == b.p_; }
  friend bool operator!=(const CountingIterator& a, const CountingIterator& b) { return a.p_ != b.p_; }

 private:
  const char* p_ = nullptr;
  const char** furthest_ = nullptr;
};

bool IsContinuation(unsigned char c) { return (c & 0xC0U) == 0x80U; }

// Line and column (in characters) of byte offsets; the offsets asked for
// mostly grow, so lines are counted incrementally.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}

  int LineOf(std::size_t offset) {
    if (offset > text_.size()) offset = text_.size();
    while (at_ < offset) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    while (at_ > offset) {
      --at_;
      if (text_[at_] == '\n') --line_;
    }
    return line_;
  }

  int ColumnOf(std::size_t offset) const {
    if (offset > text_.size()) offset = text_.size();
    std::size_t start = offset;
    while (start > 0 && text_[start - 1] != '\n') --start;
    int column = 1;
    for (std::size_t i = start; i < offset; ++i)
      if (!IsContinuation(static_cast<unsigned char>(text_[i]))) ++column;
    return column;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// Builds the tree. Containers being filled wait on a stack and are moved
// into their parent when they close.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  TreeBuilder(std::string_view text, const char* base, const char* const* furthest, ParseResult& out)
      : text_(text), base_(base), furthest_(furthest), lines_(text), out_(out) {}

  bool null() { return Put(Make(Kind::Null)); }
  bool boolean(bool value) {
    Node n = Make(Kind::Bool);
    n.boolean = value;
    n.text = value ? "true" : "false";
    return Put(std::move(n));
  }
  bool number_integer(json::number_integer_t value) { return Number(static_cast<double>(value), std::to_string(value)); }
  bool number_unsigned(json::number_unsigned_t value) {
    return Number(static_cast<double>(value), std::to_string(value));
  }
  bool number_float(json::number_float_t value, const json::string_t& written) { return Number(value, written); }
  bool string(json::string_t& value) {
    Node n = Make(Kind::String);
    n.text = std::move(value);
    return Put(std::move(n));
  }
  bool binary(json::binary_t& /*value*/) { return Put(Make(Kind::Null)); }

  bool start_object(std::size_t /*size*/) { return Open(Kind::Object); }
  bool key(json::string_t& name) {
    Node& object = stack_.back();
    const int line = lines_.LineOf(LastRead());
    if (IsDuplicate(object, name)) {
      Problem p;
      p.kind = ProblemKind::DuplicateKey;
      p.line = line;
      p.path = PathTo(name);
      p.message = "the field \"" + name + "\" is given twice in the same object";
      out_.problems.push_back(std::move(p));
    }
    object.keys.push_back(Key{std::move(name), line});
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t /*size*/) { return Open(Kind::Array); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& ex) {
    Problem p;
    const std::size_t at = position > 0 ? position - 1 : 0;
    p.line = lines_.LineOf(at);
    p.column = lines_.ColumnOf(at);
    std::string what = ex.what();
    // nlohmann puts its own "[json.exception…] parse error at line L, column C: " in front.
    if (const std::size_t colon = what.find(": "); what.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
      what = what.substr(colon + 2);
    // The parser stops at the first character of NaN or Infinity; look at the word it was in.
    std::size_t word = at;
    while (word > 0 && (std::isalnum(static_cast<unsigned char>(text_[word - 1])) != 0 || text_[word - 1] == '-' ||
                        text_[word - 1] == '+'))
      --word;
    std::size_t end = word;
    while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) != 0 || text_[end] == '-' ||
                                  text_[end] == '+'))
      ++end;
    std::string literal(text_.substr(word, end - word));
    std::string bare = literal;
    if (!bare.empty() && (bare[0] == '-' || bare[0] == '+')) bare.erase(0, 1);
    for (char& ch : bare) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool non_finite = bare == "nan" || bare == "inf" || bare == "infinity";
    if (ex.id == 406) {
      p.kind = ProblemKind::Range;
      p.message = "the number " + last_token + " is out of range (beyond what a double can hold)";
    } else if (non_finite) {
      p.kind = ProblemKind::Range;
      p.message = "'" + literal + "' is not a finite number; JSON has no NaN or Infinity, write a number";
    } else {
      p.kind = ProblemKind::Syntax;
      p.message = "invalid JSON: " + what;
    }
    out_.fatal = std::move(p);
    return false;
  }

 private:
  // Offset of the last character the parser read that is not a blank: the
  // lexer reads one character past a number, and that may be a line end.
  std::size_t LastRead() const {
    std::size_t at = static_cast<std::size_t>(*furthest_ - base_);
    if (at > 0) --at;
    while (at > 0 && (text_[at] == ' ' || text_[at] == '\n' || text_[at] == '\r' || text_[at] == '\t' ||
                      text_[at] == ',' || text_[at] == ':'))
      --at;
    return at;
  }

  Node Make(Kind kind) {
    Node n;
    n.kind = kind;
    const std::size_t at = LastRead();
    n.line = lines_.LineOf(at);
    return n;
  }

  bool Number(double value, std::string written) {
    Node n = Make(Kind::Number);
    n.number = value;
    n.text = std::move(written);
    return Put(std::move(n));
  }

  bool Put(Node n) {
    if (stack_.empty()) {
      out_.root = std::move(n);
      return true;
    }
    Node& parent = stack_.back();
    parent.items.push_back(std::move(n));
    return true;
  }

  bool Open(Kind kind) {
    if (stack_.size() >= kMaxDepth) {
      Problem p;
      p.kind = ProblemKind::Depth;
      p.line = lines_.LineOf(LastRead());
      p.path = PathOf(stack_.size());
      p.message = "arrays and objects are nested more than " + std::to_string(kMaxDepth) +
                  " levels deep here; a model never needs that many";
      out_.fatal = std::move(p);
      return false;
    }
    stack_.push_back(Make(kind));
    if (kind == Kind::Object) names_.emplace_back();
    return true;
  }

  bool Close() {
    Node n = std::move(stack_.back());
    stack_.pop_back();
    if (n.kind == Kind::Object) names_.pop_back();
    return Put(std::move(n));
  }

  // Small objects are searched; a large one gets a set of its names, so the
  // check stays linear in the number of members.
  bool IsDuplicate(const Node& object, const std::string& name) {
    constexpr std::size_t kScanUpTo = 16;
    auto& names = names_.back();
    if (object.keys.size() < kScanUpTo) {
      for (const Key& k : object.keys)
        if (k.name == name) return true;
      return false;
    }
    if (!names) {
      names = std::make_unique<std::unordered_set<std::string>>();
      for (const Key& k : object.keys) names->insert(k.name);
    }
    return !names->insert(name).second;
  }

  // Pointer of the value about to be added at `depth` (the open containers
  // below it give one segment each).
  std::string PathOf(std::size_t depth) const {
    std::string path;
    for (std::size_t level = 0; level < depth; ++level) {
      const Node& n = stack_[level];
      if (n.kind == Kind::Object) AppendPointer(path, n.keys.empty() ? "" : n.keys.back().name);
      else AppendPointer(path, std::to_string(n.items.size()));
    }
    return path;
  }

  // Pointer of the member `name` about to be added to the innermost object.
  std::string PathTo(const std::string& name) const {
    std::string path = PathOf(stack_.size() - 1);
    AppendPointer(path, name);
    return path;
  }

  std::string_view text_;
  const char* base_;
  const char* const* furthest_;
  LineCounter lines_;
  ParseResult& out_;
  std::vector<Node> stack_;
  // Per open object, the set of its member names once it has many.
  std::vector<std::unique_ptr<std::unordered_set<std::string>>> names_;
};

// First ill-formed UTF-8 sequence (overlong forms, surrogates and code
// points past U+10FFFF included), or npos.
std::size_t FindBadUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80U) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned lo = 0x80U, hi = 0xBFU;
    if (c >= 0xC2U && c <= 0xDFU) len = 2;
    else if (c >= 0xE0U && c <= 0xEFU) {
      len = 3;
      if (c == 0xE0U) lo = 0xA0U;
      if (c == 0xEDU) hi = 0x9FU;
    } else if (c >= 0xF0U && c <= 0xF4U) {
      len = 4;
      if (c == 0xF0U) lo = 0x90U;
      if (c == 0xF4U) hi = 0x8FU;
    } else {
      return i;
    }
    if (i + len > n) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      const unsigned min = k == 1 ? lo : 0x80U, max = k == 1 ? hi : 0xBFU;
      if (b < min || b > max) return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

}  // namespace

ParseResult Parse(std::string_view text) {
  ParseResult result;
  if (const std::size_t bad = FindBadUtf8(text); bad != std::string_view::npos) {
    LineCounter lines(text);
    Problem p;
    p.kind = ProblemKind::Encoding;
    p.line = lines.LineOf(bad);
    p.column = lines.ColumnOf(bad);
    p.message = "the file is not valid UTF-8 (bad byte sequence here); save it as UTF-8";
    result.fatal = std::move(p);
    return result;
  }
  const char* base = text.data();
  const char* furthest = base;
  TreeBuilder builder(text, base, &furthest, result);
  CountingIterator first(base, &furthest), last(base + text.size(), nullptr);
  (void)nlohmann::json::sax_parse(first, last, &builder);
  return result;
}

}  // namespace filehost::json
