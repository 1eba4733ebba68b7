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
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filehost/model/json_tree.h"
#include "filehost/model/model_data.h"
#include "filehost/model/reader_values.h"
#include "filehost/project/load_error.h"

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

std::string Join(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) {
    if (!out.empty()) out += ", ";
    out += n;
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
  void ForEach(const V& top, const char* key, const P& path, Role role, std::vector<ObjectIndex>* list);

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

  // Objects and their fields (read_objects.h).
  ObjectIndex ReadObject(const V& n, const P& path, Role role, ObjectIndex owner = kNoObject);
  unsigned Kinds(const V& arr, const P& path);
  AttributeList Attributes(const V& obj, const P& path);
  void ReadReferenceField(const V& r, const P& path, ObjectIndex owner);
  void ReadParts(const V& n, const P& path, ObjectIndex pipeline);
  void ReadPartExtras(const V& n, const P& path, ObjectIndex part);
  void ReadInsulationExtras(const V& n, const P& path, ObjectIndex ins);
  void ReadGeometryExtras(const V& n, const P& path, Role role, ObjectIndex index);
  void GiveImplicitReferences();

  // Ports, port axes and frames (read_ports.h).
  void ReadPorts(const V& arr, const P& path, ObjectIndex owner);
  void ReadPortAxes(const V& p, const P& pp, PortData& port);
  static bool AtRightAngles(const ORNMathVector& a, const ORNMathVector& b);
  void ReadFrame(const V& f, const P& path, ObjectIndex owner);
  std::int32_t PortIndex(ObjectIndex object, std::string_view name);

  // Routes (read_routes.h).
  void ReadRoute(const V& r, const P& path, ObjectIndex part);
  std::optional<std::int32_t> RoutePointNumber(const V& n, const P& path, const char* field, const RouteData& route);
  void ReadBendRadii(const V& r, const P& path, RouteData& route);
  void GiveRouteEndPorts(ObjectIndex part);

  // Ids and connections, once every object is read (model_reader.cpp).
  bool FindPort(const Pending& p, ObjectIndex& object, std::int32_t& port);
  ObjectIndex FindObject(const Pending& p, const char* what, Role role);
  void Resolve();

  const std::string& file_;
  LoadErrors& errors_;
  ModelData& m_;
  std::vector<Pending> pending_;
  std::unordered_map<ObjectIndex, std::unordered_map<std::string, std::int32_t>> port_names_;
};

}  // namespace
}  // namespace filehost
