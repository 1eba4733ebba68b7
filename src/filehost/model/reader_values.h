// A value of model.json as the reader sees it, read either way: on the
// line-tracking tree (TreeValue, every problem with its line and path) or on
// simdjson's tape (FastValue, which tells nothing); and where a value is, as a
// path built only when a message needs it. Included by model_reader.cpp alone,
// the one unit the reader is built in.
#pragma once

#include <cstddef>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filehost/model/json_document.h"
#include "filehost/model/json_tree.h"

namespace filehost {
namespace {

using json::Kind;

std::string Child(const std::string& path, std::string_view segment) {
  std::string p = path;
  json::AppendPointer(p, segment);
  return p;
}
std::string Child(const std::string& path, std::size_t index) { return Child(path, std::to_string(index)); }

// The path of a value read on the fast path, which reports nothing: every
// message comes from reading the file again with paths and lines.
struct NoPath {
  operator std::string() const { return {}; }  // NOLINT: stands in for a path wherever a message takes one
};
NoPath Child(NoPath, std::string_view) { return {}; }
NoPath Child(NoPath, std::size_t) { return {}; }

// Where a value is, as a path built only when a message needs it.
template <class P>
struct At {
  At(const P& b, std::string_view k = {}, std::size_t i = std::string::npos) : base(b), key(k), index(i) {}
  const P& base;
  std::string_view key;
  std::size_t index;
  std::string Str() const {
    const P p = key.empty() ? base : Child(base, key);
    return index == std::string::npos ? std::string(p) : std::string(Child(p, index));
  }
};

// A value of the line-tracking tree.
class TreeValue {
 public:
  using Path = std::string;
  explicit TreeValue(const json::Node& n) : n_(&n) {}
  Kind kind() const { return n_->kind; }
  int line() const { return n_->line; }
  // The line as the model keeps it.
  int ModelLine() const { return n_->line; }
  std::string text() const { return n_->text; }
  // A string's text, as long as the value is; empty for anything else.
  std::string_view str() const { return n_->kind == Kind::String ? std::string_view(n_->text) : std::string_view(); }
  double number() const { return n_->number; }
  bool boolean() const { return n_->boolean; }
  std::size_t size() const { return n_->items.size(); }
  std::optional<TreeValue> Find(std::string_view key) const {
    const json::Node* f = n_->Find(key);
    if (f == nullptr) return std::nullopt;
    return TreeValue(*f);
  }
  TreeValue Item(std::size_t i) const { return TreeValue(n_->items[i]); }
  template <class F>
  void ForEachItem(F&& f) const {
    for (std::size_t i = 0; i < n_->items.size(); ++i) f(i, TreeValue(n_->items[i]));
  }
  // The items of member `key` of each item, summed.
  std::size_t ItemsOfEach(std::string_view key) const {
    std::size_t items = 0;
    for (const json::Node& item : n_->items)
      if (const json::Node* list = item.Find(key); list != nullptr && list->kind == Kind::Array)
        items += list->items.size();
    return items;
  }
  // f(index, name, line of the name, value)
  template <class F>
  void ForEachMember(F&& f) const {
    for (std::size_t i = 0; i < n_->keys.size(); ++i) f(i, std::string_view(n_->keys[i].name), n_->keys[i].line, TreeValue(n_->items[i]));
  }

 private:
  const json::Node* n_;
};

// A value on simdjson's tape. Lines are looked up only for what the model
// keeps; what cannot be told from the tape makes the read `unsure`, and the
// file is read again on the line-tracking path.
struct SlicedArray;
struct FastContext {
  const json::Document* doc;
  bool* unsure;
  // For the outline of a file read in pieces: the file, and the one
  // document its pieces are parsed into, each in turn.
  const json::Outline* outline = nullptr;
  std::string_view file_text;
  std::size_t readable = 0;
  json::Document* piece = nullptr;
  // The one document the slices of a sliced array are parsed into, each in turn.
  json::Document* slice = nullptr;
  // For a piece read with its counted array in slices: that array.
  const SlicedArray* sliced = nullptr;
};

struct SlicedArray {
  const json::Outline* outline;
  const json::Outline::Sliced* sliced;
  const std::vector<json::Outline::Slice>* slices;
  std::size_t items;
  std::string_view file_text;
  json::Document* doc;
};

class FastValue {
 public:
  using Path = NoPath;
  using element = simdjson::dom::element;
  FastValue(const FastContext& c, element e, simdjson::dom::object parent = {}, std::size_t member = kNoMember,
            const json::Outline::Split* split = nullptr)
      : c_(&c), e_(e), parent_(parent), member_(member), has_parent_(member != kNoMember), split_(split) {}
  static constexpr std::size_t kNoMember = static_cast<std::size_t>(-1);
  static FastValue Root(const FastContext& c) { return FastValue(c, c.doc->Root(), {}, kNoMember, nullptr, true); }

  Kind kind() const {
    switch (e_.type()) {
      case simdjson::dom::element_type::ARRAY: return Kind::Array;
      case simdjson::dom::element_type::OBJECT: return Kind::Object;
      case simdjson::dom::element_type::INT64:
      case simdjson::dom::element_type::UINT64:
      case simdjson::dom::element_type::DOUBLE: return Kind::Number;
      case simdjson::dom::element_type::STRING: return Kind::String;
      case simdjson::dom::element_type::BOOL: return Kind::Bool;
      case simdjson::dom::element_type::NULL_VALUE: return Kind::Null;
    }
    return Kind::Null;
  }
  int line() const { return 0; }
  int ModelLine() const {
    std::optional<int> l;
    if (e_.type() == simdjson::dom::element_type::OBJECT) l = c_->doc->LineOf(e_.get_object().value_unsafe());
    if (!l) *c_->unsure = true;
    return l.value_or(0);
  }
  std::string text() const {
    switch (e_.type()) {
      case simdjson::dom::element_type::STRING: return std::string(e_.get_string().value_unsafe());
      case simdjson::dom::element_type::BOOL: return e_.get_bool().value_unsafe() ? "true" : "false";
      case simdjson::dom::element_type::INT64: return std::to_string(e_.get_int64().value_unsafe());
      case simdjson::dom::element_type::UINT64: return std::to_string(e_.get_uint64().value_unsafe());
      case simdjson::dom::element_type::DOUBLE: {
        std::optional<std::string_view> written;
        if (has_parent_) written = c_->doc->WrittenValue(parent_, member_);
        if (!written) *c_->unsure = true;
        return std::string(written.value_or(std::string_view()));
      }
      default: return {};
    }
  }
  // A string's text, as long as the piece's document is; empty for anything else.
  std::string_view str() const {
    return e_.type() == simdjson::dom::element_type::STRING ? e_.get_string().value_unsafe() : std::string_view();
  }
  double number() const {
    switch (e_.type()) {
      case simdjson::dom::element_type::INT64: return static_cast<double>(e_.get_int64().value_unsafe());
      case simdjson::dom::element_type::UINT64: return static_cast<double>(e_.get_uint64().value_unsafe());
      case simdjson::dom::element_type::DOUBLE: return e_.get_double().value_unsafe();
      default: return 0;
    }
  }
  bool boolean() const { return e_.type() == simdjson::dom::element_type::BOOL && e_.get_bool().value_unsafe(); }
  std::size_t size() const {
    if (split_ != nullptr) return split_->pieces.size();
    if (sliced_) return c_->sliced->items;
    if (e_.type() == simdjson::dom::element_type::ARRAY) return e_.get_array().value_unsafe().size();
    if (e_.type() == simdjson::dom::element_type::OBJECT) return e_.get_object().value_unsafe().size();
    return 0;
  }
  std::optional<FastValue> Find(std::string_view key) const {
    if (e_.type() != simdjson::dom::element_type::OBJECT) return std::nullopt;
    if (root_ && (c_->outline != nullptr || c_->sliced != nullptr)) {
      // The outline's own members, or a sliced piece's, where an emptied
      // array stands for its pieces or slices.
      const simdjson::dom::object o = e_.get_object().value_unsafe();
      std::size_t i = 0;
      for (const auto& member : o) {
        if (member.key == key) return Member(member.value, {}, kNoMember, i);
        ++i;
      }
      return std::nullopt;
    }
    const auto found = e_.get_object().value_unsafe().at_key(key);
    if (found.error() != simdjson::SUCCESS) return std::nullopt;
    return FastValue(*c_, found.value_unsafe(), {}, kNoMember);
  }
  FastValue Item(std::size_t i) const {
    if (split_ != nullptr || sliced_) {
      *c_->unsure = true;  // not asked of the top-level arrays; read on the other path
      return *this;
    }
    return FastValue(*c_, e_.get_array().value_unsafe().at(i).value_unsafe(), {}, kNoMember);
  }
  template <class F>
  void ForEachItem(F&& f) const {
    ForEachItemOf(std::forward<F>(f), true);
  }
  // The items of member `key` of each item, summed; a top-level array's
  // pieces counted them when the outline was made, or are parsed without
  // finding their lines.
  std::size_t ItemsOfEach(std::string_view key) const {
    std::size_t items = 0;
    if (split_ != nullptr && c_->outline->Counted() == key) {
      for (const json::Outline::Piece& p : split_->pieces) items += p.items;
      return items;
    }
    ForEachItemOf(
        [&](std::size_t, const FastValue& item) {
          if (const auto list = item.Find(key); list && list->kind() == Kind::Array) items += list->size();
        },
        false);
    return items;
  }

 private:
  template <class F>
  void ForEachItemOf(F&& f, bool lines) const {
    if (e_.type() != simdjson::dom::element_type::ARRAY) return;
    if (split_ != nullptr) {
      // Each piece is parsed into the one piece document and read before the next.
      for (std::size_t i = 0; i < split_->pieces.size(); ++i) {
        const json::Outline::Piece& p = split_->pieces[i];
        // Within the top-level object and one of its arrays.
        constexpr std::size_t kPieceDepth = 2;
        if (const json::Outline::Sliced* sliced = c_->outline->FindSliced(*split_, i)) {
          // A large piece: its other members from the piece with its counted
          // array emptied, the array's items in slices.
          std::string emptied;
          std::vector<json::Outline::Slice> slices;
          c_->outline->Cut(c_->file_text, p, *sliced, emptied, slices);
          if (!c_->piece->Parse(emptied, emptied.capacity(), p.line, json::kMaxDepth - kPieceDepth, lines)) {
            *c_->unsure = true;
            return;
          }
          const SlicedArray array{c_->outline, sliced, &slices, p.items, c_->file_text, c_->slice};
          const FastContext piece{c_->piece, c_->unsure, nullptr, {}, 0, nullptr, nullptr, &array};
          f(i, FastValue(piece, c_->piece->Root(), {}, kNoMember, nullptr, true));
          continue;
        }
        if (!c_->piece->Parse(c_->file_text.substr(p.offset, p.size), c_->readable - p.offset, p.line,
                              json::kMaxDepth - kPieceDepth, lines)) {
          *c_->unsure = true;
          return;
        }
        const FastContext piece{c_->piece, c_->unsure, nullptr, {}, 0, nullptr, nullptr, nullptr};
        f(i, FastValue(piece, c_->piece->Root(), {}, kNoMember));
      }
      return;
    }
    if (sliced_) {
      // Each slice of items is parsed as an array of its own into the one
      // slice document and read before the next.
      const SlicedArray& a = *c_->sliced;
      std::string text;
      for (const json::Outline::Slice& s : *a.slices) {
        const std::string_view slice = a.outline->SliceText(a.file_text, *a.sliced, s, text);
        // Within the top-level object, one of its arrays and a piece.
        constexpr std::size_t kSliceDepth = 3;
        if (!a.doc->Parse(slice, text.capacity(), s.line, json::kMaxDepth - kSliceDepth, lines) ||
            a.doc->Root().type() != simdjson::dom::element_type::ARRAY) {
          *c_->unsure = true;
          return;
        }
        const simdjson::dom::array items = a.doc->Root().get_array().value_unsafe();
        if (items.size() != s.count) {
          *c_->unsure = true;  // an item left out at the slice's edge
          return;
        }
        const FastContext context{a.doc, c_->unsure, nullptr, {}, 0, nullptr, nullptr, nullptr};
        std::size_t i = s.first;
        for (element item : items) f(i++, FastValue(context, item, {}, kNoMember));
      }
      return;
    }
    const simdjson::dom::array items = e_.get_array().value_unsafe();
    std::size_t i = 0;
    for (element item : items) f(i++, FastValue(*c_, item, {}, kNoMember));
  }

 public:
  template <class F>
  void ForEachMember(F&& f) const {
    if (e_.type() != simdjson::dom::element_type::OBJECT) return;
    const simdjson::dom::object o = e_.get_object().value_unsafe();
    std::size_t i = 0;
    for (const auto& member : o) {
      f(i, member.key, 0, root_ ? Member(member.value, o, i, i) : FastValue(*c_, member.value, o, i));
      ++i;
    }
  }

 private:
  const FastContext* c_;
  element e_;
  simdjson::dom::object parent_;
  std::size_t member_;
  bool has_parent_;
  const json::Outline::Split* split_;
  bool root_ = false;
  bool sliced_ = false;  // the array c_->sliced reads in slices

  // Member `index` of the outline's root or of a sliced piece's.
  FastValue Member(element value, simdjson::dom::object parent, std::size_t member, std::size_t index) const {
    if (c_->outline != nullptr) return FastValue(*c_, value, parent, member, c_->outline->Find(index));
    FastValue v(*c_, value, parent, member);
    v.sliced_ = c_->sliced != nullptr && index == c_->sliced->sliced->member;
    return v;
  }

  FastValue(const FastContext& c, element e, simdjson::dom::object parent, std::size_t member,
            const json::Outline::Split* split, bool root)
      : FastValue(c, e, parent, member, split) {
    root_ = root;
  }
};

}  // namespace
}  // namespace filehost
