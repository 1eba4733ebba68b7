// The design model as plain data: what model.json holds after loading, with
// every cross reference resolved to an index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/geometry_math.h"

namespace filehost {

class DesignObject;
class PortObject;

using ObjectIndex = std::int32_t;
inline constexpr ObjectIndex kNoObject = -1;

// An optional value held on the heap: few objects of a plant have one, and
// the many without it pay a pointer instead of its room.
template <class T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(const Boxed& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  Boxed& operator=(T value) {
    p_ = std::make_unique<T>(std::move(value));
    return *this;
  }
  Boxed& operator=(std::optional<T> value) {
    p_ = value ? std::make_unique<T>(std::move(*value)) : nullptr;
    return *this;
  }

  explicit operator bool() const { return p_ != nullptr; }
  bool has_value() const { return p_ != nullptr; }
  const T& operator*() const { return *p_; }
  T& operator*() { return *p_; }
  const T* operator->() const { return p_.get(); }
  T* operator->() { return p_.get(); }

 private:
  std::unique_ptr<T> p_;
};

// An attribute name, held once for every model: a plant repeats a few dozen
// names over all its parts and ports.
class AttributeName {
 public:
  explicit AttributeName(std::string_view name);
  const std::string& Text() const { return *text_; }
  operator const std::string&() const { return *text_; }
  friend bool operator==(const AttributeName& a, std::string_view b) { return *a.text_ == b; }
  // Each name is held once: the same name is the same text.
  friend bool operator==(const AttributeName& a, const AttributeName& b) { return a.text_ == b.text_; }
  friend std::ostream& operator<<(std::ostream& out, const AttributeName& a) { return out << *a.text_; }

 private:
  const std::string* text_;
};

// Attribute name and value text, in the order the file gives them.
using AttributeList = std::vector<std::pair<AttributeName, std::string>>;

// A port's attributes: one list the model holds for all the ports that give
// the same (most ports of a plant give one of a few, an end style and a
// size), so a port pays a pointer and not a list of its own.
class SharedAttributes {
 public:
  SharedAttributes() = default;
  explicit SharedAttributes(const AttributeList* list) : list_(list) {}
  AttributeList::const_iterator begin() const { return List().begin(); }
  AttributeList::const_iterator end() const { return List().end(); }
  std::size_t size() const { return List().size(); }
  bool empty() const { return List().empty(); }

 private:
  const AttributeList& List() const {
    static const AttributeList kNone;
    return list_ != nullptr ? *list_ : kNone;
  }
  const AttributeList* list_ = nullptr;
};

// What an object is in the file; decides its default kinds and type name.
enum class Role { Root, Pipeline, Part, Spool, Equipment, Insulation, Group, Reference };

// Kinds an object answers as interfaces.
enum class ObjectKind : unsigned {
  Route = 1U << 0,        // ORNIEnsRoute and ORNIFluRouteOcc
  Insulation = 1U << 1,   // ORNIEnsInsulation
  Spool = 1U << 2,        // ORNIEnsSpool
  Support = 1U << 3,      // ORNISptSupportDefinitionOcc
  Physical = 1U << 4,     // ORNIEnsPhysical
  Groupable = 1U << 5,    // ORNIEnsGroupable
  Occurrence = 1U << 6,   // ORNIPLMNavOccurrence
  Equipment = 1U << 7,    // ORNIEnsEquipment
  LogicalLine = 1U << 8,  // ORNIEnsLogicalLine
};

constexpr unsigned Bit(ObjectKind k) { return static_cast<unsigned>(k); }

struct PortData {
  std::string name;  // unique within its object; "1", "2", … by default
  ORNMathPoint position;    // mm, global
  ORNMathVector direction;  // unit length, pointing out of the part
  Boxed<ORNMathVector> alignment;    // unit length; default: the direction
  Boxed<ORNMathVector> orientation;  // unit length; default: from the part's frame (see PortOrientation)
  ObjectIndex connected_object = kNoObject;
  std::int32_t connected_port = -1;  // 0-based index into that object's ports
  SharedAttributes attributes;        // held in ModelData::port_attributes
  int line = 0;
};

struct RouteSupport {
  ObjectIndex support = kNoObject;
  std::int32_t point = 0;  // 1-based route point index
};

// A branch port of a route: where another part branches off it.
struct RouteBranch {
  std::string name;              // unique among the route's branches; "B1", "B2", … by default
  ObjectIndex part = kNoObject;  // the part on the branch (an olet, a stub-in pipe)
  std::int32_t port = -1;        // 0-based index into that part's ports
  ORNMathPoint point;            // mm, where the branch sits on this route
  double angle_degrees = 90;     // between branch and route
  double offset_length = 0;      // mm, of the branch's end from the route's axis
  std::int32_t route_point = 0;  // 1-based route point it sits on (a bend when inside the route); 0: between points
};

struct RouteData {
  std::vector<ORNMathPoint> points;      // mm, first end to last end
  std::vector<std::string> end_styles;   // first and last end, may be empty
  std::vector<RouteSupport> supports;
  std::vector<RouteBranch> branches;
  std::vector<ORNMathPoint> split_points;
  bool route_only = false;
  std::optional<double> bend_radius;             // mm, for bends without a radius of their own
  std::vector<std::optional<double>> bend_radii;  // mm, one per point when given; empty: none
};

// Placement of a part: origin and axes in global co-ordinates.
struct Frame {
  ORNMathPoint origin;
  ORNMathVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// An axis system of a part's design, in the part's own axes (its frame).
struct AxisData {
  ORNMathVector x{1, 0, 0}, y{0, 1, 0};
};

struct TappingData {
  bool at_key_point = false;
  std::vector<std::int32_t> ports;  // 0-based indices into the part's ports
};

struct ObjectData {
  std::string id;
  // The identifier GetPLMID answers when it differs from `id`: a reference
  // without an id of its own is named like its owner.
  std::string plm_id;
  Role role = Role::Part;
  std::string type_name;
  std::string late_type;
  unsigned kinds = 0;
  std::string name;  // instance name
  std::string discipline;
  std::string part_number;
  AttributeList attributes;  // instance attributes, or a reference's own
  ObjectIndex reference = kNoObject;
  ObjectIndex parent = kNoObject;    // occurrence tree
  ObjectIndex pipeline = kNoObject;  // parts: the pipeline holding them
  ObjectIndex spool = kNoObject;     // parts: their spool
  std::vector<ObjectIndex> children;  // occurrence tree, in order
  std::vector<ObjectIndex> members;   // groups, pipelines, spools: their members in order
  std::vector<ObjectIndex> groups;    // what this object is a member of, in order
  std::vector<PortData> ports;
  std::unique_ptr<RouteData> route;
  Boxed<Frame> frame;
  std::vector<ObjectIndex> insulations;    // parts: their insulation objects
  std::int32_t segment_from = 0, segment_to = 0;  // insulation: pieces from..to-1 of the route
  std::vector<ORNMathPoint> extremities;   // insulation: its two end points
  Boxed<TappingData> tapping;
  // Pipelines and parts: the main specification; a part without one has its pipeline's.
  Boxed<std::string> specification;
  // Parts and references: the fluid reference axis; a part without one has its reference's.
  Boxed<AxisData> reference_axis;
  int line = 0;

  bool Has(ObjectKind k) const { return (kinds & Bit(k)) != 0; }
  const std::pair<AttributeName, std::string>* FindAttributeEntry(std::string_view attribute) const {
    for (const auto& entry : attributes)
      if (entry.first == attribute) return &entry;
    return nullptr;
  }
  const std::string* FindAttribute(std::string_view attribute) const {
    const auto* entry = FindAttributeEntry(attribute);
    return entry == nullptr ? nullptr : &entry->second;
  }
};

// The objects by id, by open addressing over one flat table of each id's
// hash and object: a million ids in nodes of their own cost a miss or two in
// memory for every look-up, and as many blocks to free. The ids themselves
// are the objects'.
class IdIndex {
 public:
  void Reserve(std::size_t ids);
  // Gives `objects[index]` its id; the object that already has it, if any,
  // keeps it and is returned.
  ObjectIndex Insert(ObjectIndex index, const std::vector<ObjectData>& objects);
  ObjectIndex Find(std::string_view id, const std::vector<ObjectData>& objects) const;
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    ObjectIndex index = kNoObject;
  };
  void Grow(std::size_t slots);

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  std::size_t count_ = 0;
};

struct ModelData {
  std::vector<ObjectData> objects;
  IdIndex by_id;
  // The distinct attribute lists of ports, each once; they stay where they
  // are while the model lives.
  std::vector<std::unique_ptr<const AttributeList>> port_attributes;
  ObjectIndex root = kNoObject;
  std::vector<ObjectIndex> pipelines, spools, equipment, groups;
  // Host objects alive now, one per model object at most, so the same object
  // is the same pointer while anyone holds it. Not owning.
  mutable std::vector<DesignObject*> live;
  // The same for ports: the slot of port `port` of object `object`. The
  // slots (and where each object's begin) are made on first use.
  PortObject*& LivePort(ObjectIndex object, std::int32_t port) const {
    if (port_base_.size() != objects.size() + 1) {
      port_base_.assign(objects.size() + 1, 0);
      for (std::size_t i = 0; i < objects.size(); ++i)
        port_base_[i + 1] = port_base_[i] + static_cast<std::uint32_t>(objects[i].ports.size());
      live_ports_.assign(port_base_.back(), nullptr);
    }
    return live_ports_[port_base_[static_cast<std::size_t>(object)] + static_cast<std::uint32_t>(port)];
  }

  // The route branch a part's port is set onto, for each such port: route
  // object and 0-based branch, the first in model order. Made on first use.
  struct BranchSpot {
    ObjectIndex route = kNoObject;
    std::int32_t branch = -1;
  };
  const BranchSpot* FindBranchOf(ObjectIndex part, std::int32_t port) const {
    if (!branches_indexed_) {
      for (std::size_t o = 0; o < objects.size(); ++o) {
        if (!objects[o].route) continue;
        const auto& branches = objects[o].route->branches;
        for (std::size_t b = 0; b < branches.size(); ++b)
          branch_spots_.emplace(SpotKey(branches[b].part, branches[b].port),
                                BranchSpot{static_cast<ObjectIndex>(o), static_cast<std::int32_t>(b)});
      }
      branches_indexed_ = true;
    }
    const auto it = branch_spots_.find(SpotKey(part, port));
    return it == branch_spots_.end() ? nullptr : &it->second;
  }

  ObjectIndex Find(std::string_view id) const { return by_id.Find(id, objects); }

 private:
  static std::uint64_t SpotKey(ObjectIndex part, std::int32_t port) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(part)) << 32) | static_cast<std::uint32_t>(port);
  }
  mutable std::unordered_map<std::uint64_t, BranchSpot> branch_spots_;
  mutable std::vector<std::uint32_t> port_base_;
  mutable std::vector<PortObject*> live_ports_;
  mutable bool branches_indexed_ = false;
};

}  // namespace filehost
