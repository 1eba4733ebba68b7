// How model.json's ports are read (name, position, direction, alignment,
// orientation, connection), and an object's frame; a port found by name.
// Part of the reader (reader.h).
#pragma once

#include "filehost/model/reader.h"

namespace filehost {
namespace {

// Turns the JSON of an object's ports and frame into values stored on the object at index `owner`,
// and looks a port up by name. ReadPorts builds a local list, passes each port through
// ReadPortAxes and its attributes through SharedPortAttributes, queues its connection with Pend,
// and assigns the list to the object at the end. PortIndex searches the assigned list, so it has
// an answer only once the object's ports are in place. Bad input is reported through Error and
// reading mostly goes on, so one pass can gather several errors.
template <class V>
inline void Reader<V>::ReadPorts(const V& arr, const P& path, ObjectIndex owner) {
  std::vector<PortData> ports;
  // A part's few ports are searched for a name given twice; many get an
  // index of their names (name -> the line of the port that first gave it).
  constexpr std::size_t kScanUpTo = 16;
  std::unordered_map<std::string, int> first_lines;
  ports.reserve(arr.size());
  arr.ForEachItem([&](std::size_t i, const V& p) {
    const P pp = Child(path, i);
    if (!ExpectKind(p, Kind::Object, "a port", At{pp, ""})) return;
    const Fields<V> fs = CheckFields(p, pp, "a port",
                {FieldId::name, FieldId::position, FieldId::direction, FieldId::alignment, FieldId::orientation,
                 FieldId::connected, FieldId::attributes, FieldId::comment});
    (void)Field(fs, FieldId::comment, pp, Kind::String);
    PortData port;
    port.line = p.ModelLine();
    // An unnamed port is called by its 1-based place in the array, so the third is "3". A refused
    // name leaves this default standing.
    port.name = std::to_string(i + 1);
    if (const auto nm = Field(fs, FieldId::name, pp, Kind::String)) {
      if (nm->str().empty() || nm->str().find(':') != std::string_view::npos)
        Error(LoadError::Value(file_, Child(pp, "name"), "a port name must not be empty or contain ':'", nm->line()));
      else
        port.name = nm->str();
    }
    std::optional<int> earlier;
    // The first 16 ports are checked by scanning the ones before them; from the 17th on, the map
    // answers.
    if (ports.size() < kScanUpTo) {
      for (const PortData& other : ports)
        if (other.name == port.name) {
          earlier = other.line;
          break;
        }
    } else {
      // The map is filled once, from the 16 ports already held; after that each new name adds
      // itself below.
      if (first_lines.empty())
        for (const PortData& other : ports) first_lines.emplace(other.name, other.line);
      // A name already in the map keeps its entry, so a third use of a name still points at the
      // line of the first.
      if (const auto [at, fresh] = first_lines.emplace(port.name, p.line()); !fresh) earlier = at->second;
    }
    if (earlier)
      Error(LoadError::Duplicate(file_, pp,
                                 "duplicate port name \"" + port.name + "\" on \"" + m_.objects[Idx(owner)].id +
                                     "\" (first given at line " + std::to_string(*earlier) + ")",
                                 p.line()));
    if (const auto pos = Required(fs, FieldId::position, p, pp, Kind::Array, "a port"))
      if (auto v = Point(*pos, At{pp, "position"}, "the port position")) port.position = *v;
    if (const auto dir = Required(fs, FieldId::direction, p, pp, Kind::Array, "a port"))
      if (auto v = Direction(*dir, At{pp, "direction"}, "the port direction")) port.direction = *v;
    // The direction must be in `port` by now, because the orientation is checked against it when
    // no alignment is given.
    ReadPortAxes(fs, pp, port);
    if (const auto a = Field(fs, FieldId::attributes, pp, Kind::Object))
      port.attributes = SharedPortAttributes(Attributes(*a, Child(pp, "attributes")));
    // The port is not in the list yet, so the current size is the index it is about to get. Items
    // skipped above take no index, which is why `i` would not do here.
    if (const auto c = Field(fs, FieldId::connected, pp, Kind::String))
      Pend(Pending::What::Connection, owner, static_cast<std::int32_t>(ports.size()), *c, Child(pp, "connected"));
    ports.push_back(std::move(port));
  });
  m_.objects[Idx(owner)].ports = std::move(ports);
}

template <class V>
inline void Reader<V>::ReadPortAxes(const Fields<V>& fs, const P& pp, PortData& port) {
  if (const auto a = Field(fs, FieldId::alignment, pp, Kind::Array))
    port.alignment = Direction(*a, At{pp, "alignment"}, "the port alignment");
  if (const auto o = Field(fs, FieldId::orientation, pp, Kind::Array)) {
    port.orientation = Direction(*o, At{pp, "orientation"}, "the port orientation");
    // The alignment wins over the direction as the axis to check against, so it has to be read
    // first. An orientation that fails the check is reported but stays set.
    const ORNMathVector& along = port.alignment ? *port.alignment : port.direction;
    if (port.orientation && !AtRightAngles(*port.orientation, along))
      Error(LoadError::Value(file_, Child(pp, "orientation"),
                             "the port orientation must be at right angles to its alignment", o->line()));
  }
}

template <class V>
inline bool Reader<V>::AtRightAngles(const ORNMathVector& a, const ORNMathVector& b) {
  // For unit vectors the dot product is the cosine of the angle between them, so 1e-6 allows about
  // 0.00006 degrees away from a right angle.
  return std::fabs(a.x() * b.x() + a.y() * b.y() + a.z() * b.z()) <= 1e-6;
}

template <class V>
inline void Reader<V>::ReadFrame(const V& f, const P& path, ObjectIndex owner) {
  const Fields<V> fs = CheckFields(f, path, "a frame", {FieldId::origin, FieldId::x, FieldId::y, FieldId::comment});
  Frame frame;
  if (const auto o = Field(fs, FieldId::origin, path, Kind::Array))
    if (auto v = Point(*o, At{path, "origin"}, "the frame origin")) frame.origin = *v;
  if (const auto x = Field(fs, FieldId::x, path, Kind::Array))
    if (auto v = Direction(*x, At{path, "x"}, "the frame's x axis")) frame.x = *v;
  if (const auto y = Field(fs, FieldId::y, path, Kind::Array))
    if (auto v = Direction(*y, At{path, "y"}, "the frame's y axis")) frame.y = *v;
  const ORNMathVector& x = frame.x;
  const ORNMathVector& y = frame.y;
  // An axis that was not given, or was refused, takes part with the value Frame starts with. On
  // failure the object's frame is left untouched.
  if (std::fabs(x.x() * y.x() + x.y() * y.y() + x.z() * y.z()) > 1e-6) {
    Error(LoadError::Value(file_, path, "the frame's x and y axes must be at right angles", f.line()));
    return;
  }
  // z is the cross product of x and y, which makes the frame right-handed: x = (1, 0, 0) and y =
  // (0, 1, 0) give z = (0, 0, 1).
  frame.z = ORNMathVector(x.y() * y.z() - x.z() * y.y(), x.z() * y.x() - x.x() * y.z(),
                          x.x() * y.y() - x.y() * y.x());
  m_.objects[Idx(owner)].frame = frame;
}

// The model's one copy of a port's attribute list.
template <class V>
inline SharedAttributes Reader<V>::SharedPortAttributes(AttributeList list) {
  if (list.empty()) return {};
  std::size_t hash = list.size();
  // A name is hashed by the address of its text and a value by its content. Equal names held at
  // different addresses would only put two lists in different buckets, so they would not be
  // shared.
  for (const auto& [name, value] : list)
    hash = (hash ^ (std::hash<const void*>()(&name.Text()) + 0x9e3779b97f4a7c15ULL * TextHash()(value))) *
           0xff51afd7ed558ccdULL;
  auto& same = port_lists_[hash];
  // The hash only picks the candidates; the full comparison decides, so two different lists with
  // one hash stay apart.
  for (const AttributeList* held : same)
    if (*held == list) return SharedAttributes(held);
  // The model owns each list through its own heap allocation, so the pointers kept in
  // `port_lists_` and in the handles stay valid when `port_attributes` grows.
  m_.port_attributes.push_back(std::make_unique<const AttributeList>(std::move(list)));
  same.push_back(m_.port_attributes.back().get());
  return SharedAttributes(m_.port_attributes.back().get());
}

// A part with many ports gets an index of their names, so resolving every
// connection stays linear.
template <class V>
inline std::int32_t Reader<V>::PortIndex(ObjectIndex object, std::string_view name) {
  constexpr std::size_t kScanUpTo = 16;
  const std::vector<PortData>& ports = m_.objects[Idx(object)].ports;
  if (ports.size() <= kScanUpTo) {
    for (std::size_t i = 0; i < ports.size(); ++i)
      if (ports[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  // The index is built on the first lookup for an object and not refreshed, so the object's ports
  // must not change after that.
  auto [names, fresh] = port_names_.try_emplace(object);
  if (fresh)
    for (std::size_t i = 0; i < ports.size(); ++i)
      names->second.emplace(ports[i].name, static_cast<std::int32_t>(i));
  // With duplicate names the index keeps the lowest port index, the same answer the scan gives for
  // a small part.
  const auto found = names->second.find(std::string(name));
  return found == names->second.end() ? -1 : found->second;
}

}  // namespace
}  // namespace filehost
