// Reading model.json: field checks with the line and JSON path of each
// problem, then a second pass that resolves ids and connections.
#include "filehost/model/model_reader.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_map>

#include "filehost/model/json_document.h"
#include "filehost/model/json_tree.h"
#include "filehost/model/route_pieces.h"

namespace filehost {
namespace {

using json::Kind;

constexpr const char* kOccurrenceLateType = "WPXOccurrence";
constexpr const char* kReferenceLateType = "WPXReference";

struct KindName {
  const char* name;
  ObjectKind kind;
};
constexpr KindName kKindNames[] = {
    {"route", ObjectKind::Route},           {"insulation", ObjectKind::Insulation},
    {"spool", ObjectKind::Spool},           {"support", ObjectKind::Support},
    {"physical", ObjectKind::Physical},     {"groupable", ObjectKind::Groupable},
    {"occurrence", ObjectKind::Occurrence}, {"equipment", ObjectKind::Equipment},
    {"logical_line", ObjectKind::LogicalLine},
};

unsigned DefaultKinds(Role role) {
  switch (role) {
    case Role::Root: return Bit(ObjectKind::Occurrence) | Bit(ObjectKind::Groupable);
    case Role::Pipeline:
      return Bit(ObjectKind::Occurrence) | Bit(ObjectKind::Groupable) | Bit(ObjectKind::LogicalLine);
    case Role::Part: return Bit(ObjectKind::Occurrence) | Bit(ObjectKind::Physical) | Bit(ObjectKind::Groupable);
    case Role::Spool: return Bit(ObjectKind::Occurrence) | Bit(ObjectKind::Spool) | Bit(ObjectKind::Groupable);
    case Role::Equipment:
      return Bit(ObjectKind::Occurrence) | Bit(ObjectKind::Equipment) | Bit(ObjectKind::Physical) |
             Bit(ObjectKind::Groupable);
    case Role::Insulation: return Bit(ObjectKind::Occurrence) | Bit(ObjectKind::Insulation);
    case Role::Group: return Bit(ObjectKind::Groupable);
    case Role::Reference: return 0;
  }
  return 0;
}

const char* DefaultType(Role role) {
  switch (role) {
    case Role::Root: return "ORNProduct";
    case Role::Pipeline: return "ORNPipingLine";
    case Role::Spool: return "ORNSpool";
    case Role::Insulation: return "ORNInsulation";
    case Role::Group: return "ORNGroup";
    case Role::Part:
    case Role::Equipment:
    case Role::Reference: return "";
  }
  return "";
}

const char* RoleName(Role role) {
  switch (role) {
    case Role::Root: return "the root";
    case Role::Pipeline: return "a pipeline";
    case Role::Part: return "a part";
    case Role::Spool: return "a spool";
    case Role::Equipment: return "an equipment item";
    case Role::Insulation: return "an insulation";
    case Role::Group: return "a group";
    case Role::Reference: return "a reference";
  }
  return "an object";
}

std::string Join(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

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
  // Items asked only their kind, members and sizes.
  template <class F>
  void ForEachItemShape(F&& f) const {
    ForEachItem(std::forward<F>(f));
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
struct FastContext {
  const json::Document* doc;
  bool* unsure;
  // For the outline of a file read in pieces: the file, and the one
  // document its pieces are parsed into, each in turn.
  const json::Outline* outline = nullptr;
  std::string_view file_text;
  std::size_t readable = 0;
  json::Document* piece = nullptr;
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
    if (e_.type() == simdjson::dom::element_type::ARRAY) return e_.get_array().value_unsafe().size();
    if (e_.type() == simdjson::dom::element_type::OBJECT) return e_.get_object().value_unsafe().size();
    return 0;
  }
  std::optional<FastValue> Find(std::string_view key) const {
    if (e_.type() != simdjson::dom::element_type::OBJECT) return std::nullopt;
    if (root_ && c_->outline != nullptr) {
      // The outline's own members, where an emptied array stands for its pieces.
      const simdjson::dom::object o = e_.get_object().value_unsafe();
      std::size_t i = 0;
      for (const auto& member : o) {
        if (member.key == key) return FastValue(*c_, member.value, {}, kNoMember, c_->outline->Find(i));
        ++i;
      }
      return std::nullopt;
    }
    const auto found = e_.get_object().value_unsafe().at_key(key);
    if (found.error() != simdjson::SUCCESS) return std::nullopt;
    return FastValue(*c_, found.value_unsafe(), {}, kNoMember);
  }
  FastValue Item(std::size_t i) const {
    if (split_ != nullptr) {
      *c_->unsure = true;  // not asked of the top-level arrays; read on the other path
      return *this;
    }
    return FastValue(*c_, e_.get_array().value_unsafe().at(i).value_unsafe(), {}, kNoMember);
  }
  template <class F>
  void ForEachItem(F&& f) const {
    ForEachItemOf(std::forward<F>(f), true);
  }
  // Items asked only their kind, members and sizes: pieces are parsed
  // without finding their lines.
  template <class F>
  void ForEachItemShape(F&& f) const {
    ForEachItemOf(std::forward<F>(f), false);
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
        if (!c_->piece->Parse(c_->file_text.substr(p.offset, p.size), c_->readable - p.offset, p.line,
                              json::kMaxDepth - kPieceDepth, lines)) {
          *c_->unsure = true;
          return;
        }
        const FastContext piece{c_->piece, c_->unsure, nullptr, {}, 0, nullptr};
        f(i, FastValue(piece, c_->piece->Root(), {}, kNoMember));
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
      const json::Outline::Split* split = root_ && c_->outline != nullptr ? c_->outline->Find(i) : nullptr;
      f(i, member.key, 0, FastValue(*c_, member.value, o, i, split));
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

  FastValue(const FastContext& c, element e, simdjson::dom::object parent, std::size_t member,
            const json::Outline::Split* split, bool root)
      : FastValue(c, e, parent, member, split) {
    root_ = root;
  }
};

// A cross reference written as an id, resolved once every object is known.
template <class P>
struct PendingRef {
  enum class What { Reference, Spool, Support, Branch, Member, Connection };
  What what;
  ObjectIndex from;
  std::int32_t slot;  // port, support or branch index
  std::string target;
  P path;
  int line;
};

template <class V>
class Reader {
 public:
  using P = typename V::Path;
  using Pending = PendingRef<P>;
  Reader(const std::string& file, LoadErrors& errors, ModelData& model)
      : file_(file), errors_(errors), m_(model) {}

  void Run(const V& top) {
    const P path{};
    if (!ExpectKind(top, Kind::Object, "the model", At{path, ""})) return;
    CheckFields(top, path, "the model",
                {"format", "units", "description", "comment", "root", "references", "spools", "equipment",
                 "pipelines", "groups"});
    if (const auto f = Field(top, "format", path, Kind::Number)) {
      const auto v = Integer(*f, At{path, "format"}, "format");
      if (v && *v > kModelFormat)
        Error(LoadError::Value(file_, Child(path, "format"),
                               "the file is written in format " + std::to_string(*v) + "; this pcfgen reads format " +
                                   std::to_string(kModelFormat) + " and older",
                               f->line()));
      else if (v && *v < 1)
        Error(LoadError::Value(file_, Child(path, "format"), "the format is a positive whole number", f->line()));
    }
    if (const auto u = Field(top, "units", path, Kind::String); u && u->text() != "mm")
      Error(LoadError::Value(file_, Child(path, "units"), "units must be \"mm\" (found \"" + u->text() + "\")",
                             u->line()));
    (void)Field(top, "description", path, Kind::String);

    if (const auto r = Field(top, "root", path, Kind::Object)) m_.root = ReadObject(*r, Child(path, "root"), Role::Root);
    if (m_.root == kNoObject) {
      m_.root = NewObject(Role::Root, "ROOT", top.ModelLine());
      m_.objects[Idx(m_.root)].type_name = DefaultType(Role::Root);
      m_.objects[Idx(m_.root)].late_type = kOccurrenceLateType;
      m_.objects[Idx(m_.root)].kinds = DefaultKinds(Role::Root);
      m_.by_id.emplace("ROOT", m_.root);
    }
    Reserve(top);
    ForEach(top, "references", path, Role::Reference, nullptr);
    ForEach(top, "spools", path, Role::Spool, &m_.spools);
    ForEach(top, "equipment", path, Role::Equipment, &m_.equipment);
    ForEach(top, "pipelines", path, Role::Pipeline, &m_.pipelines);
    ForEach(top, "groups", path, Role::Group, &m_.groups);
    Resolve();
    GiveImplicitReferences();
  }

 private:
  static std::size_t Idx(ObjectIndex i) { return static_cast<std::size_t>(i); }

  // Room for the objects the file names and a reference each, so the list
  // of objects never grows by copying itself while a large model is read.
  void Reserve(const V& top) {
    std::size_t named = 2;
    for (const char* key : {"references", "spools", "equipment", "groups"})
      if (const auto list = top.Find(key); list && list->kind() == Kind::Array) named += list->size();
    if (const auto lines = top.Find("pipelines"); lines && lines->kind() == Kind::Array)
      lines->ForEachItemShape([&](std::size_t, const V& line) {
        ++named;
        if (const auto parts = line.Find("parts"); parts && parts->kind() == Kind::Array) named += parts->size();
      });
    m_.objects.reserve(2 * named);
    m_.by_id.reserve(named);
  }

  void Error(LoadError e) { errors_.push_back(std::move(e)); }

  bool ExpectKind(const V& n, Kind want, std::string_view what, At<P> at) {
    if (n.kind() == want) return true;
    Error(LoadError::Schema(file_, at.Str(),
                            "expected " + std::string(json::KindName(want)) + " for " + std::string(what) + ", found " +
                                json::KindName(n.kind()),
                            n.line()));
    return false;
  }

  // Unknown members are errors: a misspelt field would otherwise be ignored silently.
  void CheckFields(const V& obj, const P& path, const std::string& what,
                   std::initializer_list<const char*> allowed) {
    obj.ForEachMember([&](std::size_t, std::string_view name, int line, const V&) {
      bool known = false;
      for (const char* a : allowed) known = known || name == a;
      if (!known)
        Error(LoadError::Schema(file_, Child(path, name),
                                "unknown field \"" + std::string(name) + "\" in " + what + " (it takes: " + Join(allowed) +
                                    ")",
                                line));
    });
  }

  // The member `key` when present and of kind `want`; a wrong kind is reported.
  std::optional<V> Field(const V& obj, const char* key, const P& path, Kind want) {
    auto n = obj.Find(key);
    if (!n) return std::nullopt;
    if (n->kind() != want) {
      (void)ExpectKind(*n, want, std::string("\"") + key + "\"", At{path, key});
      return std::nullopt;
    }
    return n;
  }

  std::optional<V> Required(const V& obj, const char* key, const P& path, Kind want, std::string_view what) {
    if (!obj.Find(key)) {
      Error(LoadError::Schema(file_, path, "missing field \"" + std::string(key) + "\" (" + std::string(what) + " needs one)",
                              obj.line()));
    return std::nullopt;
    }
    return Field(obj, key, path, want);
  }

  std::optional<std::int32_t> Integer(const V& n, At<P> at, const char* what) {
    if (n.kind() != Kind::Number || std::floor(n.number()) != n.number() ||
        std::fabs(n.number()) > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
      Error(LoadError::Value(file_, at.Str(), std::string("expected a whole number for \"") + what + "\"", n.line()));
      return std::nullopt;
    }
    return static_cast<std::int32_t>(n.number());
  }

  std::optional<Vec3> Point(const V& n, At<P> at, const char* what) {
    if (n.kind() != Kind::Array || n.size() != 3) {
      Error(LoadError::Schema(file_, at.Str(), std::string("expected [x, y, z] (three numbers) for ") + what + ", found " +
                                               (n.kind() == Kind::Array ? std::to_string(n.size()) + " values"
                                                                      : std::string(json::KindName(n.kind()))),
                              n.line()));
      return std::nullopt;
    }
    double v[3] = {0, 0, 0};
    bool ok = true;
    n.ForEachItem([&](std::size_t i, const V& item) {
      if (item.kind() != Kind::Number) {
        Error(LoadError::Schema(file_, Child(at.Str(), i),
                                std::string("expected a number in ") + what + ", found " + json::KindName(item.kind()),
                                item.line()));
        ok = false;
      } else {
        v[i] = item.number();
      }
    });
    if (!ok) return std::nullopt;
    return Vec3{v[0], v[1], v[2]};
  }

  // A unit vector; a zero vector has no direction and is refused.
  std::optional<Vec3> Direction(const V& n, At<P> at, const char* what) {
    auto v = Point(n, at, what);
    if (!v) return std::nullopt;
    const double len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (!(len > 1e-9)) {
      Error(LoadError::Value(file_, at.Str(), std::string(what) + " must not be a zero vector", n.line()));
      return std::nullopt;
    }
    // Dividing by an infinite length would quietly give a zero vector.
    if (!std::isfinite(len)) {
      Error(LoadError::Value(file_, at.Str(), std::string(what) + " is too long to be measured; write a unit vector",
                             n.line()));
      return std::nullopt;
    }
    return Vec3{v->x / len, v->y / len, v->z / len};
  }

  ObjectIndex NewObject(Role role, std::string id, int line) {
    ObjectData o;
    o.id = std::move(id);
    o.role = role;
    o.line = line;
    m_.objects.push_back(std::move(o));
    return static_cast<ObjectIndex>(m_.objects.size() - 1);
  }

  bool RegisterId(ObjectIndex index, const P& path, int line) {
    const std::string& id = m_.objects[Idx(index)].id;
    auto [it, fresh] = m_.by_id.emplace(id, index);
    if (!fresh) {
      Error(LoadError::Duplicate(file_, Child(path, "id"),
                                 "duplicate id \"" + id + "\" (first given at line " +
                                     std::to_string(m_.objects[Idx(it->second)].line) + ")",
                                 line));
      return false;
    }
    return true;
  }

  bool ValidId(const V& n, const P& path) {
    if (n.text().empty()) {
      Error(LoadError::Value(file_, path, "an id must not be empty", n.line()));
      return false;
    }
    if (n.text().find(':') != std::string::npos) {
      Error(LoadError::Value(file_, path, "an id must not contain ':' (it separates an id from a port name)", n.line()));
      return false;
    }
    return true;
  }

  void ForEach(const V& top, const char* key, const P& path, Role role, std::vector<ObjectIndex>* list) {
    const auto arr = Field(top, key, path, Kind::Array);
    if (!arr) return;
    const P base = Child(path, key);
    arr->ForEachItem([&](std::size_t i, const V& item) {
      const ObjectIndex o = ReadObject(item, Child(base, i), role);
      if (o != kNoObject && list != nullptr) list->push_back(o);
    });
  }

  // Fields every object takes, then those of its role.
  ObjectIndex ReadObject(const V& n, const P& path, Role role, ObjectIndex owner = kNoObject) {
    const char* what = RoleName(role);
    if (!ExpectKind(n, Kind::Object, what, At{path, ""})) return kNoObject;
    switch (role) {
      case Role::Root:
        CheckFields(n, path, what, {"id", "type", "name", "late_type", "kinds", "attributes", "reference", "comment"});
        break;
      case Role::Pipeline:
        CheckFields(n, path, what,
                    {"id", "type", "name", "late_type", "kinds", "attributes", "reference", "discipline", "parts",
                     "specification", "comment"});
        break;
      case Role::Part:
        CheckFields(n, path, what,
                    {"id", "type", "name", "late_type", "kinds", "attributes", "reference", "discipline",
                     "part_number", "spool", "ports", "route", "frame", "insulation", "tapping", "specification",
                     "reference_axis", "comment"});
        break;
      case Role::Spool:
        CheckFields(n, path, what,
                    {"id", "type", "name", "late_type", "kinds", "attributes", "reference", "part_number", "comment"});
        break;
      case Role::Equipment:
        CheckFields(n, path, what,
                    {"id", "type", "name", "late_type", "kinds", "attributes", "reference", "discipline",
                     "part_number", "ports", "frame", "comment"});
        break;
      case Role::Insulation:
        CheckFields(n, path, what,
                    {"id", "type", "name", "late_type", "kinds", "attributes", "reference", "segments",
                     "extremities", "comment"});
        break;
      case Role::Group:
        CheckFields(n, path, what, {"id", "type", "name", "late_type", "kinds", "attributes", "members", "comment"});
        break;
      case Role::Reference:
        CheckFields(n, path, what,
                    {"id", "type", "name", "late_type", "attributes", "discipline", "part_number", "reference_axis",
                     "comment"});
        break;
    }
    (void)Field(n, "comment", path, Kind::String);

    // An inline reference may leave out its id; it then takes its owner's.
    std::string id;
    const bool inline_reference = role == Role::Reference && owner != kNoObject;
    if (inline_reference && !n.Find("id")) {
      id = m_.objects[Idx(owner)].id + "#ref";
    } else if (const auto idn = Required(n, "id", path, Kind::String, what)) {
      if (!ValidId(*idn, Child(path, "id"))) return kNoObject;
      id = idn->text();
    } else {
      return kNoObject;
    }
    const ObjectIndex index = NewObject(role, id, n.ModelLine());
    // A duplicate is still read through, so the rest of its problems show too.
    if (!(inline_reference && !n.Find("id"))) (void)RegisterId(index, path, n.line());
    else m_.objects[Idx(index)].plm_id = m_.objects[Idx(owner)].id;

    std::string type = DefaultType(role);
    if (role == Role::Reference && owner != kNoObject) type = m_.objects[Idx(owner)].type_name;
    const bool type_required = role == Role::Part || role == Role::Equipment;
    if (const auto t = type_required ? Required(n, "type", path, Kind::String, what)
                                      : Field(n, "type", path, Kind::String))
      type = t->text();
    if (role == Role::Reference && type.empty()) type = "ORNReference";
    std::string late = role == Role::Reference ? kReferenceLateType : kOccurrenceLateType;
    if (const auto l = Field(n, "late_type", path, Kind::String)) late = l->text();
    unsigned kinds = DefaultKinds(role);
    if (const auto k = Field(n, "kinds", path, Kind::Array)) kinds |= Kinds(*k, Child(path, "kinds"));

    std::string name, discipline, part_number;
    if (const auto s = Field(n, "name", path, Kind::String)) name = s->text();
    if (const auto s = Field(n, "discipline", path, Kind::String)) discipline = s->text();
    if (const auto s = Field(n, "part_number", path, Kind::String)) part_number = s->text();
    AttributeList attributes;
    if (const auto a = Field(n, "attributes", path, Kind::Object)) attributes = Attributes(*a, Child(path, "attributes"));
    if (name.empty())
      for (const auto& [k, v] : attributes)
        if (k == "V_Name") name = v;
    if (name.empty()) name = id;
    {
      ObjectData& o = m_.objects[Idx(index)];
      o.type_name = std::move(type);
      o.late_type = std::move(late);
      o.kinds = kinds;
      o.name = std::move(name);
      o.discipline = std::move(discipline);
      o.part_number = std::move(part_number);
      o.attributes = std::move(attributes);
      if (role != Role::Reference && role != Role::Group) {
        o.parent = role == Role::Root ? kNoObject : owner != kNoObject ? owner : m_.root;
        if (o.parent != kNoObject) m_.objects[Idx(o.parent)].children.push_back(index);
      }
    }

    if (const auto r = n.Find("reference")) ReadReferenceField(*r, Child(path, "reference"), index);
    if (const auto p = Field(n, "ports", path, Kind::Array)) ReadPorts(*p, Child(path, "ports"), index);
    if (const auto f = Field(n, "frame", path, Kind::Object)) ReadFrame(*f, Child(path, "frame"), index);
    ReadGeometryExtras(n, path, role, index);
    if (role == Role::Pipeline) ReadParts(n, path, index);
    if (role == Role::Part) ReadPartExtras(n, path, index);
    if (role == Role::Insulation) ReadInsulationExtras(n, path, index);
    if (role == Role::Group)
      if (const auto mem = Field(n, "members", path, Kind::Array)) {
        mem->ForEachItem([&](std::size_t i, const V& item) {
          if (ExpectKind(item, Kind::String, "a member id", At{path, "members", i}))
            pending_.push_back({Pending::What::Member, index, 0, item.text(), Child(Child(path, "members"), i), item.line()});
        });
      }
    return index;
  }

  unsigned Kinds(const V& arr, const P& path) {
    unsigned kinds = 0;
    arr.ForEachItem([&](std::size_t i, const V& k) {
      if (!ExpectKind(k, Kind::String, "a kind", At{path, "", i})) return;
      bool found = false;
      for (const auto& kn : kKindNames)
        if (k.text() == kn.name) {
          kinds |= Bit(kn.kind);
          found = true;
        }
      if (!found)
        Error(LoadError::Value(file_, Child(path, i),
                               "unknown kind \"" + k.text() +
                                   "\" (kinds: route, insulation, spool, support, physical, groupable, occurrence, "
                                   "equipment, logical_line)",
                               k.line()));
    });
    return kinds;
  }

  AttributeList Attributes(const V& obj, const P& path) {
    AttributeList out;
    out.reserve(obj.size());
    obj.ForEachMember([&](std::size_t, std::string_view name, int line, const V& v) {
      if (name.empty()) {
        Error(LoadError::Value(file_, Child(path, ""), "an attribute name must not be empty", line));
        return;
      }
      if (v.kind() != Kind::String && v.kind() != Kind::Number && v.kind() != Kind::Bool) {
        Error(LoadError::Schema(file_, Child(path, name),
                                "expected a string, number or boolean for attribute \"" + std::string(name) +
                                    "\", found " + json::KindName(v.kind()),
                                v.line()));
        return;
      }
      out.emplace_back(AttributeName(name), v.text());
    });
    return out;
  }

  void ReadReferenceField(const V& r, const P& path, ObjectIndex owner) {
    if (r.kind() == Kind::String) {
      pending_.push_back({Pending::What::Reference, owner, 0, r.text(), path, r.line()});
    } else if (r.kind() == Kind::Object) {
      const ObjectIndex ref = ReadObject(r, path, Role::Reference, owner);
      if (ref != kNoObject) m_.objects[Idx(owner)].reference = ref;
    } else {
      Error(LoadError::Schema(file_, path,
                              std::string("expected a reference id (a string) or an inline reference (an object) for "
                                          "\"reference\", found ") +
                                  json::KindName(r.kind()),
                              r.line()));
    }
  }

  void ReadPorts(const V& arr, const P& path, ObjectIndex owner) {
    std::vector<PortData> ports;
    std::unordered_map<std::string, int> first_lines;  // port name -> its line
    ports.reserve(arr.size());
    arr.ForEachItem([&](std::size_t i, const V& p) {
      const P pp = Child(path, i);
      if (!ExpectKind(p, Kind::Object, "a port", At{pp, ""})) return;
      CheckFields(p, pp, "a port",
                  {"name", "position", "direction", "alignment", "orientation", "connected", "attributes", "comment"});
      (void)Field(p, "comment", pp, Kind::String);
      PortData port;
      port.line = p.ModelLine();
      port.name = std::to_string(i + 1);
      if (const auto nm = Field(p, "name", pp, Kind::String)) {
        if (nm->text().empty() || nm->text().find(':') != std::string::npos)
          Error(LoadError::Value(file_, Child(pp, "name"), "a port name must not be empty or contain ':'", nm->line()));
        else
          port.name = nm->text();
      }
      if (const auto [earlier, fresh] = first_lines.emplace(port.name, p.line()); !fresh)
        Error(LoadError::Duplicate(file_, pp,
                                   "duplicate port name \"" + port.name + "\" on \"" + m_.objects[Idx(owner)].id +
                                       "\" (first given at line " + std::to_string(earlier->second) + ")",
                                   p.line()));
      if (const auto pos = Required(p, "position", pp, Kind::Array, "a port"))
        if (auto v = Point(*pos, At{pp, "position"}, "the port position")) port.position = *v;
      if (const auto dir = Required(p, "direction", pp, Kind::Array, "a port"))
        if (auto v = Direction(*dir, At{pp, "direction"}, "the port direction")) port.direction = *v;
      ReadPortAxes(p, pp, port);
      if (const auto a = Field(p, "attributes", pp, Kind::Object)) port.attributes = Attributes(*a, Child(pp, "attributes"));
      if (const auto c = Field(p, "connected", pp, Kind::String))
        pending_.push_back({Pending::What::Connection, owner, static_cast<std::int32_t>(ports.size()), c->text(),
                            Child(pp, "connected"), c->line()});
      ports.push_back(std::move(port));
    });
    m_.objects[Idx(owner)].ports = std::move(ports);
  }

  void ReadFrame(const V& f, const P& path, ObjectIndex owner) {
    CheckFields(f, path, "a frame", {"origin", "x", "y", "comment"});
    Frame frame;
    if (const auto o = Field(f, "origin", path, Kind::Array))
      if (auto v = Point(*o, At{path, "origin"}, "the frame origin")) frame.origin = *v;
    if (const auto x = Field(f, "x", path, Kind::Array))
      if (auto v = Direction(*x, At{path, "x"}, "the frame's x axis")) frame.x = *v;
    if (const auto y = Field(f, "y", path, Kind::Array))
      if (auto v = Direction(*y, At{path, "y"}, "the frame's y axis")) frame.y = *v;
    const Vec3& x = frame.x;
    const Vec3& y = frame.y;
    if (std::fabs(x.x * y.x + x.y * y.y + x.z * y.z) > 1e-6) {
      Error(LoadError::Value(file_, path, "the frame's x and y axes must be at right angles", f.line()));
      return;
    }
    frame.z = Vec3{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
    m_.objects[Idx(owner)].frame = frame;
  }

  void ReadParts(const V& n, const P& path, ObjectIndex pipeline) {
    const auto parts = Field(n, "parts", path, Kind::Array);
    if (!parts) return;
    const P base = Child(path, "parts");
    parts->ForEachItem([&](std::size_t i, const V& item) {
      const ObjectIndex part = ReadObject(item, Child(base, i), Role::Part, pipeline);
      if (part == kNoObject) return;
      m_.objects[Idx(part)].pipeline = pipeline;
      m_.objects[Idx(part)].groups.push_back(pipeline);
      m_.objects[Idx(pipeline)].members.push_back(part);
    });
  }

  void ReadPartExtras(const V& n, const P& path, ObjectIndex part) {
    if (const auto s = Field(n, "spool", path, Kind::String))
      pending_.push_back({Pending::What::Spool, part, 0, s->text(), Child(path, "spool"), s->line()});
    if (const auto r = Field(n, "route", path, Kind::Object)) {
      ReadRoute(*r, Child(path, "route"), part);
      GiveRouteEndPorts(part);
    }
    if (const auto ins = Field(n, "insulation", path, Kind::Array)) {
      const P base = Child(path, "insulation");
      ins->ForEachItem([&](std::size_t i, const V& item) {
        const ObjectIndex o = ReadObject(item, Child(base, i), Role::Insulation, part);
        if (o == kNoObject) return;
        m_.objects[Idx(part)].insulations.push_back(o);
        // Pieces the route does not have would silently count as no length.
        // A point on a straight run starts no piece of its own.
        const ObjectData& covered = m_.objects[Idx(part)];
        const ObjectData& insulation = m_.objects[Idx(o)];
        const std::size_t pieces = covered.route != nullptr ? RoutePieceCount(covered.route->points) : 0;
        if (pieces > 0 && insulation.segment_to > static_cast<std::int32_t>(pieces))
          Error(LoadError::Value(file_, Child(Child(base, i), "segments"),
                                 "segments go past the route's " + std::to_string(pieces) +
                                     " piece(s); pieces are numbered from 0, a new one where the route turns",
                                 item.line()));
      });
    }
    if (const auto t = Field(n, "tapping", path, Kind::Object)) {
      const P tp = Child(path, "tapping");
      CheckFields(*t, tp, "a tapping", {"at_key_point", "ports", "comment"});
      TappingData tapping;
      if (const auto k = Field(*t, "at_key_point", tp, Kind::Bool)) tapping.at_key_point = k->boolean();
      if (const auto ports = Field(*t, "ports", tp, Kind::Array)) {
        ports->ForEachItem([&](std::size_t i, const V& pn) {
          const P ip = Child(Child(tp, "ports"), i);
          if (!ExpectKind(pn, Kind::String, "a port name", At{ip, ""})) return;
          const std::int32_t at = PortIndex(part, pn.text());
          if (at < 0)
            Error(LoadError::Reference(file_, ip, "the part has no port \"" + pn.text() + "\"", pn.line()));
          else
            tapping.ports.push_back(at);
        });
      }
      m_.objects[Idx(part)].tapping = std::move(tapping);
    }
  }

  void ReadRoute(const V& r, const P& path, ObjectIndex part) {
    CheckFields(r, path, "a route",
                {"points", "end_styles", "supports", "branches", "split_points", "route_only", "bend_radius", "bend_radii",
                 "comment"});
    auto route = std::make_unique<RouteData>();
    if (const auto pts = Required(r, "points", path, Kind::Array, "a route")) {
      route->points.reserve(pts->size());
      pts->ForEachItem([&](std::size_t i, const V& item) {
        if (auto v = Point(item, At{path, "points", i}, "a route point")) route->points.push_back(*v);
      });
      if (pts->size() < 2)
        Error(LoadError::Value(file_, Child(path, "points"), "a route needs at least two points", pts->line()));
    }
    if (const auto es = Field(r, "end_styles", path, Kind::Array)) {
      if (es->size() != 2)
        Error(LoadError::Value(file_, Child(path, "end_styles"),
                               "expected two end styles (first end, last end), found " + std::to_string(es->size()),
                               es->line()));
      es->ForEachItem([&](std::size_t i, const V& item) {
        if (ExpectKind(item, Kind::String, "an end style", At{path, "end_styles", i}))
          route->end_styles.push_back(item.text());
      });
    }
    if (const auto sup = Field(r, "supports", path, Kind::Array)) {
      sup->ForEachItem([&](std::size_t i, const V& s) {
        const P sp = Child(Child(path, "supports"), i);
        if (!ExpectKind(s, Kind::Object, "a route support", At{sp, ""})) return;
        CheckFields(s, sp, "a route support", {"support", "point", "comment"});
        RouteSupport rs;
        const auto id = Required(s, "support", sp, Kind::String, "a route support");
        const auto pt = Required(s, "point", sp, Kind::Number, "a route support");
        if (pt)
          if (auto v = RoutePointNumber(*pt, sp, "point", *route)) rs.point = *v;
        if (id)
          pending_.push_back({Pending::What::Support, part, static_cast<std::int32_t>(route->supports.size()), id->text(),
                              Child(sp, "support"), id->line()});
        route->supports.push_back(rs);
      });
    }
    if (const auto br = Field(r, "branches", path, Kind::Array)) {
      br->ForEachItem([&](std::size_t i, const V& b) {
        const P bp = Child(Child(path, "branches"), i);
        if (!ExpectKind(b, Kind::Object, "a route branch", At{bp, ""})) return;
        CheckFields(b, bp, "a route branch", {"name", "port", "point", "angle", "offset", "route_point", "comment"});
        RouteBranch rb;
        rb.name = "B" + std::to_string(i + 1);
        if (const auto n = Field(b, "name", bp, Kind::String)) {
          rb.name = std::string(n->text());
          for (const auto& other : route->branches)
            if (other.name == rb.name)
              Error(LoadError::Value(file_, Child(bp, "name"), "duplicate branch name \"" + rb.name + "\" on this route",
                                     n->line()));
        }
        if (const auto pt = Required(b, "point", bp, Kind::Array, "a route branch"))
          if (auto v = Point(*pt, At{bp, "point"}, "the branch point")) rb.point = *v;
        if (const auto a = Field(b, "angle", bp, Kind::Number)) {
          if (a->number() <= 0 || a->number() > 180)
            Error(LoadError::Value(file_, Child(bp, "angle"), "a branch angle is in degrees, above 0 and at most 180",
                                   a->line()));
          else
            rb.angle_degrees = a->number();
        }
        if (const auto o = Field(b, "offset", bp, Kind::Number)) rb.offset_length = o->number();
        if (const auto rp = Field(b, "route_point", bp, Kind::Number))
          if (auto v = RoutePointNumber(*rp, bp, "route_point", *route)) rb.route_point = *v;
        if (const auto port = Required(b, "port", bp, Kind::String, "a route branch"))
          pending_.push_back({Pending::What::Branch, part, static_cast<std::int32_t>(route->branches.size()),
                              port->text(), Child(bp, "port"), port->line()});
        route->branches.push_back(rb);
      });
    }
    if (const auto sp = Field(r, "split_points", path, Kind::Array))
      sp->ForEachItem([&](std::size_t i, const V& item) {
        if (auto v = Point(item, At{path, "split_points", i}, "a split point")) route->split_points.push_back(*v);
      });
    if (const auto ro = Field(r, "route_only", path, Kind::Bool)) route->route_only = ro->boolean();
    ReadBendRadii(r, path, *route);
    ObjectData& o = m_.objects[Idx(part)];
    o.route = std::move(route);
    o.kinds |= Bit(ObjectKind::Route);
  }

  // The fields of the component geometry: specification, reference axis.
  void ReadGeometryExtras(const V& n, const P& path, Role role, ObjectIndex index) {
    ObjectData& o = m_.objects[Idx(index)];
    if (role == Role::Pipeline || role == Role::Part)
      if (const auto s = Field(n, "specification", path, Kind::String)) o.specification = s->text();
    if (role == Role::Part || role == Role::Reference)
      if (const auto a = Field(n, "reference_axis", path, Kind::Object)) {
        const P ap = Child(path, "reference_axis");
        CheckFields(*a, ap, "a reference axis", {"x", "y", "comment"});
        AxisData axis;
        if (const auto x = Required(*a, "x", ap, Kind::Array, "a reference axis"))
          if (auto v = Direction(*x, At{ap, "x"}, "the reference axis's x")) axis.x = *v;
        if (const auto y = Required(*a, "y", ap, Kind::Array, "a reference axis"))
          if (auto v = Direction(*y, At{ap, "y"}, "the reference axis's y")) axis.y = *v;
        if (!AtRightAngles(axis.x, axis.y))
          Error(LoadError::Value(file_, ap, "the reference axis's x and y must be at right angles", a->line()));
        else
          m_.objects[Idx(index)].reference_axis = axis;
      }
  }

  static bool AtRightAngles(const Vec3& a, const Vec3& b) { return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z) <= 1e-6; }

  void ReadPortAxes(const V& p, const P& pp, PortData& port) {
    if (const auto a = Field(p, "alignment", pp, Kind::Array))
      port.alignment = Direction(*a, At{pp, "alignment"}, "the port alignment");
    if (const auto o = Field(p, "orientation", pp, Kind::Array)) {
      port.orientation = Direction(*o, At{pp, "orientation"}, "the port orientation");
      const Vec3& along = port.alignment ? *port.alignment : port.direction;
      if (port.orientation && !AtRightAngles(*port.orientation, along))
        Error(LoadError::Value(file_, Child(pp, "orientation"),
                               "the port orientation must be at right angles to its alignment", o->line()));
    }
  }

  // A 1-based route point number in field `field` of the object at `path`;
  // a number the route has no point for is reported and still returned.
  std::optional<std::int32_t> RoutePointNumber(const V& n, const P& path, const char* field, const RouteData& route) {
    const auto v = Integer(n, At{path, field}, field);
    if (v && (*v < 1 || static_cast<std::size_t>(*v) > route.points.size()))
      Error(LoadError::Value(file_, Child(path, field),
                             "route point " + std::to_string(*v) + " does not exist (the route has " +
                                 std::to_string(route.points.size()) + " points, numbered from 1)",
                             n.line()));
    return v;
  }

  void ReadBendRadii(const V& r, const P& path, RouteData& route) {
    if (const auto b = Field(r, "bend_radius", path, Kind::Number)) {
      if (b->number() < 0)
        Error(LoadError::Value(file_, Child(path, "bend_radius"), "a bend radius must not be negative", b->line()));
      else
        route.bend_radius = b->number();
    }
    const auto radii = Field(r, "bend_radii", path, Kind::Array);
    if (!radii) return;
    const P rp = Child(path, "bend_radii");
    if (radii->size() != route.points.size()) {
      Error(LoadError::Value(file_, rp,
                             "expected one bend radius (or null) per route point: " +
                                 std::to_string(route.points.size()) + ", found " + std::to_string(radii->size()),
                             radii->line()));
      return;
    }
    radii->ForEachItem([&](std::size_t i, const V& v) {
      if (v.kind() == Kind::Null) {
        route.bend_radii.emplace_back();
      } else if (v.kind() != Kind::Number) {
        Error(LoadError::Schema(file_, Child(rp, i),
                                std::string("expected a number or null for a bend radius, found ") + json::KindName(v.kind()),
                                v.line()));
      } else if (v.number() < 0) {
        Error(LoadError::Value(file_, Child(rp, i), "a bend radius must not be negative", v.line()));
      } else {
        route.bend_radii.emplace_back(v.number());
      }
    });
  }

  // A routed part written without ports gets the two its route ends in,
  // pointing out along the end segments, so it can be connected as "PART:1"
  // and "PART:2".
  void GiveRouteEndPorts(ObjectIndex part) {
    ObjectData& o = m_.objects[Idx(part)];
    if (!o.ports.empty() || !o.route || o.route->points.size() < 2) return;
    const auto& pts = o.route->points;
    auto outward = [&](std::size_t end, std::size_t step_from) -> std::optional<Vec3> {
      for (std::size_t k = step_from; k < pts.size(); ++k) {
        const Vec3& inner = end == 0 ? pts[k] : pts[pts.size() - 1 - k];
        const Vec3& tip = end == 0 ? pts.front() : pts.back();
        const Vec3 d{tip.x - inner.x, tip.y - inner.y, tip.z - inner.z};
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A segment too long to measure would give a direction of NaN.
        if (len > 1e-9 && std::isfinite(len)) return Vec3{d.x / len, d.y / len, d.z / len};
      }
      return std::nullopt;
    };
    const auto first = outward(0, 1), last = outward(1, 1);
    if (!first || !last) return;
    PortData a, b;
    a.name = "1";
    a.position = pts.front();
    a.direction = *first;
    a.line = o.line;
    b.name = "2";
    b.position = pts.back();
    b.direction = *last;
    b.line = o.line;
    o.ports.push_back(std::move(a));
    o.ports.push_back(std::move(b));
  }

  void ReadInsulationExtras(const V& n, const P& path, ObjectIndex ins) {
    ObjectData& o = m_.objects[Idx(ins)];
    if (const auto s = Field(n, "segments", path, Kind::Array)) {
      const P sp = Child(path, "segments");
      std::optional<std::int32_t> from, to;
      if (s->size() == 2) {
        from = Integer(s->Item(0), At{sp, "", 0}, "segments");
        to = Integer(s->Item(1), At{sp, "", 1}, "segments");
      }
      if (s->size() != 2)
        Error(LoadError::Value(file_, sp, "expected [from, to] for \"segments\"", s->line()));
      else if (from && to && (*from < 0 || *to < *from))
        Error(LoadError::Value(file_, sp, "segments must be [from, to] with 0 <= from <= to", s->line()));
      else if (from && to) {
        o.segment_from = *from;
        o.segment_to = *to;
      }
    }
    if (const auto e = Field(n, "extremities", path, Kind::Array)) {
      if (e->size() != 2)
        Error(LoadError::Value(file_, Child(path, "extremities"), "expected two end points for \"extremities\"", e->line()));
      e->ForEachItem([&](std::size_t i, const V& item) {
        if (auto v = Point(item, At{path, "extremities", i}, "an insulation end point"))
          m_.objects[Idx(ins)].extremities.push_back(*v);
      });
    }
  }

  // A part with many ports gets an index of their names, so resolving every
  // connection stays linear.
  std::int32_t PortIndex(ObjectIndex object, std::string_view name) {
    constexpr std::size_t kScanUpTo = 16;
    const std::vector<PortData>& ports = m_.objects[Idx(object)].ports;
    if (ports.size() <= kScanUpTo) {
      for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].name == name) return static_cast<std::int32_t>(i);
      return -1;
    }
    auto [names, fresh] = port_names_.try_emplace(object);
    if (fresh)
      for (std::size_t i = 0; i < ports.size(); ++i)
        names->second.emplace(ports[i].name, static_cast<std::int32_t>(i));
    const auto found = names->second.find(std::string(name));
    return found == names->second.end() ? -1 : found->second;
  }

  // "OBJECT:PORT" -> object and port index, reporting what is wrong.
  bool FindPort(const Pending& p, ObjectIndex& object, std::int32_t& port) {
    const std::size_t colon = p.target.rfind(':');
    if (colon == std::string::npos) {
      Error(LoadError::Reference(file_, p.path, "expected \"OBJECT:PORT\" (an object id and a port name), found \"" +
                                                    p.target + "\"",
                                 p.line));
      return false;
    }
    const std::string_view target(p.target);
    const std::string_view id = target.substr(0, colon), name = target.substr(colon + 1);
    object = m_.Find(id);
    if (object == kNoObject) {
      Error(LoadError::Reference(file_, p.path, "\"" + p.target + "\" does not exist: no object has the id \"" + std::string(id) + "\"",
                                 p.line));
      return false;
    }
    port = PortIndex(object, name);
    if (port < 0) {
      Error(LoadError::Reference(file_, p.path, "\"" + p.target + "\" does not exist: \"" + std::string(id) + "\" has no port \"" +
                                                    std::string(name) + "\"",
                                 p.line));
      return false;
    }
    return true;
  }

  ObjectIndex FindObject(const Pending& p, const char* what, Role role) {
    const ObjectIndex o = m_.Find(p.target);
    if (o == kNoObject) {
      Error(LoadError::Reference(file_, p.path, std::string("no ") + what + " has the id \"" + p.target + "\"", p.line));
      return kNoObject;
    }
    if (m_.objects[Idx(o)].role != role) {
      Error(LoadError::Reference(file_, p.path,
                                 "\"" + p.target + "\" is " + RoleName(m_.objects[Idx(o)].role) + ", not " + what,
                                 p.line));
      return kNoObject;
    }
    return o;
  }

  void Resolve() {
    struct Link {
      ObjectIndex from;
      std::int32_t port;
      ObjectIndex to;
      std::int32_t to_port;
      const Pending* source;
    };
    std::vector<Link> links;
    for (const Pending& p : pending_) {
      ObjectData& from = m_.objects[Idx(p.from)];
      switch (p.what) {
        case Pending::What::Reference:
          if (ObjectIndex r = FindObject(p, "reference", Role::Reference); r != kNoObject) from.reference = r;
          break;
        case Pending::What::Spool:
          if (ObjectIndex s = FindObject(p, "spool", Role::Spool); s != kNoObject) {
            from.spool = s;
            from.groups.push_back(s);
            m_.objects[Idx(s)].members.push_back(p.from);
          }
          break;
        case Pending::What::Support: {
          const ObjectIndex s = m_.Find(p.target);
          if (s == kNoObject)
            Error(LoadError::Reference(file_, p.path, "no support has the id \"" + p.target + "\"", p.line));
          else if (!m_.objects[Idx(s)].Has(ObjectKind::Support))
            Error(LoadError::Reference(file_, p.path, "\"" + p.target + "\" is not a support (give it \"kinds\": [\"support\"])",
                                       p.line));
          else
            from.route->supports[static_cast<std::size_t>(p.slot)].support = s;
          break;
        }
        case Pending::What::Branch: {
          ObjectIndex o = kNoObject;
          std::int32_t port = -1;
          if (FindPort(p, o, port)) {
            auto& b = from.route->branches[static_cast<std::size_t>(p.slot)];
            b.part = o;
            b.port = port;
          }
          break;
        }
        case Pending::What::Member: {
          const ObjectIndex o = m_.Find(p.target);
          if (o == kNoObject) {
            Error(LoadError::Reference(file_, p.path, "no object has the id \"" + p.target + "\"", p.line));
          } else {
            from.members.push_back(o);
            m_.objects[Idx(o)].groups.push_back(p.from);
          }
          break;
        }
        case Pending::What::Connection: {
          ObjectIndex o = kNoObject;
          std::int32_t port = -1;
          if (!FindPort(p, o, port)) break;
          if (o == p.from && port == p.slot) {
            Error(LoadError::Reference(file_, p.path, "a port cannot be connected to itself", p.line));
            break;
          }
          links.push_back({p.from, p.slot, o, port, &p});
          break;
        }
      }
    }
    // A connection may be written on one side only; both sides, when written, must agree.
    for (const Link& l : links) {
      PortData& a = m_.objects[Idx(l.from)].ports[static_cast<std::size_t>(l.port)];
      a.connected_object = l.to;
      a.connected_port = l.to_port;
    }
    for (const Link& l : links) {
      PortData& b = m_.objects[Idx(l.to)].ports[static_cast<std::size_t>(l.to_port)];
      if (b.connected_object == kNoObject) {
        b.connected_object = l.from;
        b.connected_port = l.port;
      } else if (b.connected_object != l.from || b.connected_port != l.port) {
        const ObjectData& other = m_.objects[Idx(b.connected_object)];
        Error(LoadError::Reference(file_, l.source->path,
                                   "\"" + l.source->target + "\" is already connected to \"" + other.id + ":" +
                                       other.ports[static_cast<std::size_t>(b.connected_port)].name +
                                       "\"; a port connects to one other port",
                                   l.source->line));
      }
    }
  }

  // Every occurrence has a reference in the host; one not written gets an
  // empty one, so reference attributes read as absent rather than failing.
  void GiveImplicitReferences() {
    const std::size_t count = m_.objects.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (m_.objects[i].role == Role::Reference || m_.objects[i].role == Role::Group ||
          m_.objects[i].reference != kNoObject)
        continue;
      ObjectData ref;
      ref.id = m_.objects[i].id + "#ref";
      ref.plm_id = m_.objects[i].id;
      ref.role = Role::Reference;
      ref.type_name = m_.objects[i].type_name;
      ref.late_type = kReferenceLateType;
      ref.name = ref.id;
      ref.line = m_.objects[i].line;
      m_.objects.push_back(std::move(ref));
      m_.objects[i].reference = static_cast<ObjectIndex>(m_.objects.size() - 1);
    }
  }

  const std::string& file_;
  LoadErrors& errors_;
  ModelData& m_;
  std::vector<Pending> pending_;
  std::unordered_map<ObjectIndex, std::unordered_map<std::string, std::int32_t>> port_names_;
};

}  // namespace

// The line-tracking parse: every problem with its line, column and path.
std::shared_ptr<ModelData> ReadModelTracked(std::string_view text, const std::string& file, LoadErrors& errors) {
  const std::size_t before = errors.size();
  json::ParseResult parsed = json::Parse(text);
  for (const json::Problem& p : parsed.problems)
    errors.push_back(LoadError::Duplicate(file, p.path, p.message, p.line));
  if (parsed.fatal) {
    const json::Problem& p = *parsed.fatal;
    LoadError e;
    switch (p.kind) {
      case json::ProblemKind::Encoding: e = LoadError::Encoding(file, p.line, p.message); break;
      case json::ProblemKind::Range: e = LoadError::Value(file, "", p.message, p.line); break;
      case json::ProblemKind::Depth: e = LoadError::Value(file, p.path, p.message, p.line); break;
      case json::ProblemKind::Syntax:
      case json::ProblemKind::DuplicateKey: e = LoadError::Syntax(file, p.line, p.column, p.message); break;
    }
    e.column = p.column;
    errors.push_back(std::move(e));
    return nullptr;
  }
  auto model = std::make_shared<ModelData>();
  Reader<TreeValue> reader(file, errors, *model);
  reader.Run(TreeValue(parsed.root));
  if (errors.size() != before) return nullptr;
  model->live.assign(model->objects.size(), nullptr);
  return model;
}

std::shared_ptr<ModelData> ReadModelFast(std::string_view text, std::size_t readable, const std::string& file) {
  // A file of the usual shape is read in pieces; no tape of the whole of it
  // is held beside the model being read.
  json::Outline outline;
  json::Document doc, piece(true);
  bool unsure = false;
  FastContext context{&doc, &unsure, nullptr, {}, 0, nullptr};
  if (outline.Make(text)) {
    if (!doc.Parse(outline.Text(), outline.Readable())) return nullptr;
    context.outline = &outline;
    context.file_text = text;
    context.readable = readable;
    context.piece = &piece;
  } else if (!doc.Parse(text, readable)) {
    return nullptr;
  }
  LoadErrors errors;
  auto model = std::make_shared<ModelData>();
  Reader<FastValue> reader(file, errors, *model);
  reader.Run(FastValue::Root(context));
  if (!errors.empty() || unsure) return nullptr;
  model->live.assign(model->objects.size(), nullptr);
  return model;
}

std::shared_ptr<ModelData> ReadModel(std::string_view text, const std::string& file, LoadErrors& errors,
                                     std::size_t readable) {
  if (readable >= text.size() + json::kPadding) {
    if (auto model = ReadModelFast(text, readable, file)) return model;
  } else {
    std::string padded;
    padded.reserve(text.size() + json::kPadding);
    padded.assign(text);
    if (auto model = ReadModelFast(padded, padded.capacity(), file)) return model;
  }
  return ReadModelTracked(text, file, errors);
}

}  // namespace filehost
