// The reader of model.json, one class template for both ways of reading
// (reader_values.h). The checks of a single field are here; what reads each
// kind of thing is defined by what it reads: objects and their fields in
// read_objects.h, ports and frames in read_ports.h, routes in read_routes.h,
// the whole file and the ids and connections resolved after it in
// model_reader.cpp. Included by model_reader.cpp alone, the one unit the
// reader is built in.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filehost/model/json_tree.h"
#include "filehost/model/model_data.h"
#include "filehost/model/reader_values.h"
#include "filehost/project/load_error.h"
#include "filehost/text/text_hash.h"

namespace filehost {
namespace {

constexpr const char* kOccurrenceLateType = "WPXOccurrence";
constexpr const char* kReferenceLateType = "WPXReference";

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

// The names of model.json's fields, each read from the slot CheckFields
// put it in.
enum class FieldId : std::uint8_t {
  id, type, name, late_type, kinds, attributes, reference, discipline, parts, specification, comment, part_number,
  spool, ports, route, frame, insulation, tapping, reference_axis, segments, extremities, members, position,
  direction, alignment, orientation, connected, points, end_styles, supports, branches, split_points, route_only,
  bend_radius, bend_radii, support, point, port, angle, offset, route_point, at_key_point, x, y, origin, format,
  units, description, root, references, spools, equipment, pipelines, groups,
  kNone
};
constexpr std::string_view kFieldNames[] = {
    "id", "type", "name", "late_type", "kinds", "attributes", "reference", "discipline", "parts", "specification",
    "comment", "part_number", "spool", "ports", "route", "frame", "insulation", "tapping", "reference_axis",
    "segments", "extremities", "members", "position", "direction", "alignment", "orientation", "connected",
    "points", "end_styles", "supports", "branches", "split_points", "route_only", "bend_radius", "bend_radii",
    "support", "point", "port", "angle", "offset", "route_point", "at_key_point", "x", "y", "origin", "format",
    "units", "description", "root", "references", "spools", "equipment", "pipelines", "groups",
};
constexpr std::size_t kFieldCount = static_cast<std::size_t>(FieldId::kNone);
static_assert(std::size(kFieldNames) == kFieldCount && kFieldCount <= 64);

constexpr std::string_view FieldName(FieldId f) { return kFieldNames[static_cast<std::size_t>(f)]; }
constexpr std::uint64_t FieldBit(FieldId f) { return std::uint64_t{1} << static_cast<unsigned>(f); }

// A name's slot in a small table, each field in a slot of its own, so a
// member is placed with one comparison.
constexpr std::size_t kFieldTableSize = 256;
constexpr std::size_t FieldHash(std::string_view n) {
  std::uint32_t h = static_cast<std::uint32_t>(n.size());
  for (const char c : n) h = h * 239U + static_cast<unsigned char>(c);
  return (h ^ (h >> 7)) % kFieldTableSize;
}
struct FieldTable {
  FieldId at[kFieldTableSize];
  bool clash = false;
  constexpr FieldTable() : at() {
    for (FieldId& f : at) f = FieldId::kNone;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      FieldId& slot = at[FieldHash(kFieldNames[i])];
      if (slot != FieldId::kNone) clash = true;
      slot = static_cast<FieldId>(i);
    }
  }
};
constexpr FieldTable kFieldTable;
static_assert(!kFieldTable.clash, "two field names share a slot: change FieldHash");

constexpr FieldId FieldOf(std::string_view name) {
  const FieldId f = kFieldTable.at[FieldHash(name)];
  return f != FieldId::kNone && FieldName(f) == name ? f : FieldId::kNone;
}

// The known members of one object, by name. A slot is written only when its
// member is there: an object is read with a few of the many names there are.
template <class V>
class Fields {
  static_assert(std::is_trivially_destructible_v<V>);

 public:
  Fields() = default;
  Fields(const Fields& other) : present_(other.present_) {
    for (std::size_t f = 0; f < kFieldCount; ++f)
      if ((present_ >> f & 1) != 0) new (&slots_[f].v) V(other.slots_[f].v);
  }
  Fields& operator=(const Fields&) = delete;

  bool Has(FieldId f) const { return (present_ & FieldBit(f)) != 0; }
  const V* Get(FieldId f) const { return Has(f) ? &slots_[static_cast<std::size_t>(f)].v : nullptr; }
  void Put(FieldId f, const V& v) {
    if (Has(f)) return;
    new (&slots_[static_cast<std::size_t>(f)].v) V(v);
    present_ |= FieldBit(f);
  }

 private:
  union Slot {
    Slot() {}  // NOLINT: left unwritten until its member is put
    V v;
  };
  std::uint64_t present_ = 0;
  Slot slots_[kFieldCount];
};

template <std::size_t N>
std::string Join(const FieldId (&names)[N]) {
  std::string out;
  for (FieldId n : names) {
    if (!out.empty()) out += ", ";
    out += FieldName(n);
  }
  return out;
}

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
  // What the target already named when it was read (an object written
  // before), so that nothing need be kept of its text; else kNoObject, and
  // it is looked up (and reported) when every object is known.
  ObjectIndex found = kNoObject;
  std::int32_t found_port = -1;
};

template <class V>
class Reader {
 public:
  using P = typename V::Path;
  using Pending = PendingRef<P>;
  Reader(const std::string& file, LoadErrors& errors, ModelData& model)
      : file_(file), errors_(errors), m_(model) {}

  void Run(const V& top);

 private:
  static std::size_t Idx(ObjectIndex i) { return static_cast<std::size_t>(i); }

  // The whole file (model_reader.cpp).
  void Reserve(const V& top);
  void ForEach(const Fields<V>& fs, FieldId key, const P& path, Role role, std::vector<ObjectIndex>* list);

  void Error(LoadError e) { errors_.push_back(std::move(e)); }

  bool ExpectKind(const V& n, Kind want, std::string_view what, At<P> at) {
    if (n.kind() == want) return true;
    Error(LoadError::Schema(file_, at.Str(),
                            "expected " + std::string(json::KindName(want)) + " for " + std::string(what) + ", found " +
                                json::KindName(n.kind()),
                            n.line()));
    return false;
  }

  // Unknown members are errors: a misspelt field would otherwise be ignored
  // silently. The object's members are walked once; each with the name of a
  // field lands in its slot (the first, when a name is given twice), where
  // the readers of the fields find it: a field the object's kind does not
  // take is reported and still read where a reader asks for it, as when each
  // was looked up by name.
  template <std::size_t N>
  Fields<V> CheckFields(const V& obj, const P& path, std::string_view what, const FieldId (&allowed)[N]) {
    Fields<V> out;
    std::uint64_t mask = 0;
    for (FieldId a : allowed) mask |= FieldBit(a);
    obj.ForEachMember([&](std::size_t, std::string_view name, int line, const V& v) {
      const FieldId f = FieldOf(name);
      if (f != FieldId::kNone) {
        out.Put(f, v);
        if ((mask & FieldBit(f)) != 0) return;
      }
      Error(LoadError::Schema(file_, Child(path, name),
                              "unknown field \"" + std::string(name) + "\" in " + std::string(what) + " (it takes: " + Join(allowed) +
                                  ")",
                              line));
    });
    return out;
  }

  // The member `key` when present and of kind `want` (in `fields`, so valid
  // as long as they are); a wrong kind is reported.
  const V* Field(const Fields<V>& fields, FieldId key, const P& path, Kind want) {
    const V* n = fields.Get(key);
    if (n == nullptr) return nullptr;
    if (n->kind() != want) {
      (void)ExpectKind(*n, want, "\"" + std::string(FieldName(key)) + "\"", At{path, FieldName(key)});
      return nullptr;
    }
    return n;
  }

  const V* Required(const Fields<V>& fields, FieldId key, const V& obj, const P& path, Kind want,
                    std::string_view what) {
    if (!fields.Has(key)) {
      Error(LoadError::Schema(file_, path,
                              "missing field \"" + std::string(FieldName(key)) + "\" (" + std::string(what) + " needs one)",
                              obj.line()));
      return nullptr;
    }
    return Field(fields, key, path, want);
  }

  std::optional<std::int32_t> Integer(const V& n, At<P> at, const char* what) {
    if (n.kind() != Kind::Number || std::floor(n.number()) != n.number() ||
        std::fabs(n.number()) > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
      Error(LoadError::Value(file_, at.Str(), std::string("expected a whole number for \"") + what + "\"", n.line()));
      return std::nullopt;
    }
    return static_cast<std::int32_t>(n.number());
  }

  std::optional<ORNMathPoint> Point(const V& n, At<P> at, const char* what) {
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
    return ORNMathPoint(v[0], v[1], v[2]);
  }

  // A unit vector; a zero vector has no direction and is refused.
  std::optional<ORNMathVector> Direction(const V& n, At<P> at, const char* what) {
    auto v = Point(n, at, what);
    if (!v) return std::nullopt;
    const double len = std::sqrt(v->x() * v->x() + v->y() * v->y() + v->z() * v->z());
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
    return ORNMathVector(v->x() / len, v->y() / len, v->z() / len);
  }

  ObjectIndex NewObject(Role role, std::string id, int line) {
    ObjectData& o = m_.objects.emplace_back();
    o.id = std::move(id);
    o.role = role;
    o.line = line;
    return static_cast<ObjectIndex>(m_.objects.size() - 1);
  }

  bool RegisterId(ObjectIndex index, const P& path, int line) {
    const std::string& id = m_.objects[Idx(index)].id;
    if (const ObjectIndex first = m_.by_id.Insert(index, m_.objects); first != kNoObject) {
      Error(LoadError::Duplicate(file_, Child(path, "id"),
                                 "duplicate id \"" + id + "\" (first given at line " +
                                     std::to_string(m_.objects[Idx(first)].line) + ")",
                                 line));
      return false;
    }
    return true;
  }

  bool ValidId(const V& n, const P& path) {
    const std::string_view id = n.str();
    if (id.empty()) {
      Error(LoadError::Value(file_, path, "an id must not be empty", n.line()));
      return false;
    }
    if (id.find(':') != std::string_view::npos) {
      Error(LoadError::Value(file_, path, "an id must not contain ':' (it separates an id from a port name)", n.line()));
      return false;
    }
    return true;
  }

  // Objects and their fields (read_objects.h).
  ObjectIndex ReadObject(const V& n, const P& path, Role role, ObjectIndex owner = kNoObject);
  unsigned Kinds(const V& arr, const P& path);
  AttributeList Attributes(const V& obj, const P& path);
  void ReadReferenceField(const V& r, const P& path, ObjectIndex owner);
  void ReadParts(const Fields<V>& fs, const P& path, ObjectIndex pipeline);
  void ReadPartExtras(const Fields<V>& fs, const P& path, ObjectIndex part);
  void ReadInsulationExtras(const Fields<V>& fs, const P& path, ObjectIndex ins);
  void ReadGeometryExtras(const Fields<V>& fs, const P& path, Role role, ObjectIndex index);
  void GiveImplicitReferences();

  // Ports, port axes and frames (read_ports.h).
  void ReadPorts(const V& arr, const P& path, ObjectIndex owner);
  void ReadPortAxes(const Fields<V>& fs, const P& pp, PortData& port);
  static bool AtRightAngles(const ORNMathVector& a, const ORNMathVector& b);
  void ReadFrame(const V& f, const P& path, ObjectIndex owner);
  std::int32_t PortIndex(ObjectIndex object, std::string_view name);
  SharedAttributes SharedPortAttributes(AttributeList list);

  // Routes (read_routes.h).
  void ReadRoute(const V& r, const P& path, ObjectIndex part);
  std::optional<std::int32_t> RoutePointNumber(const V& n, const P& path, const char* field, const RouteData& route);
  void ReadBendRadii(const Fields<V>& fs, const P& path, RouteData& route);
  void GiveRouteEndPorts(ObjectIndex part);

  // A cross reference to resolve once every object is read; one that an
  // object read before already answers as it would then is resolved now.
  void Pend(typename Pending::What what, ObjectIndex from, std::int32_t slot, const V& target, P path);
  std::string TargetText(const Pending& p) const;
  // Ids and connections, once every object is read (model_reader.cpp).
  bool FindPort(const Pending& p, ObjectIndex& object, std::int32_t& port);
  ObjectIndex FindObject(const Pending& p, const char* what, Role role);
  void Resolve();

  const std::string& file_;
  LoadErrors& errors_;
  ModelData& m_;
  std::vector<Pending> pending_;
  std::unordered_map<ObjectIndex, std::unordered_map<std::string, std::int32_t>> port_names_;
  std::unordered_map<std::size_t, std::vector<const AttributeList*>> port_lists_;  // by their hash
};

}  // namespace
}  // namespace filehost
