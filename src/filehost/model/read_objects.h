// How model.json's objects are read: the fields every object takes, then
// those of its role (a pipeline's parts, a part's spool, insulation and
// tapping, an insulation's segments, the specification and reference axis),
// its kinds, attributes and reference. Part of the reader (reader.h).
#pragma once

#include "filehost/model/route_pieces.h"

#include "filehost/model/reader.h"

namespace filehost {
namespace {

// Turns the JSON objects of a model into entries of m_.objects that refer to one another by index.
// ReadObject is the centre: it checks the fields a role takes, creates the entry, fills in the
// common values and then hands nested values to the role's own readers, which call back into
// ReadObject for parts, insulations and inline references. Links written as ids are queued with
// Pend, while port names are looked up on the spot, so the order of the reads matters. Problems go
// to Error and reading mostly carries on, so that one pass reports many. GiveImplicitReferences is
// a closing pass over the finished list.
struct KindName {
  const char* name;
  ObjectKind kind;
};
// The spellings accepted in a "kinds" array. The error text in Kinds lists the same names by hand,
// so a new entry here needs adding there too.
constexpr KindName kKindNames[] = {
    {"route", ObjectKind::Route},           {"insulation", ObjectKind::Insulation},
    {"spool", ObjectKind::Spool},           {"support", ObjectKind::Support},
    {"physical", ObjectKind::Physical},     {"groupable", ObjectKind::Groupable},
    {"occurrence", ObjectKind::Occurrence}, {"equipment", ObjectKind::Equipment},
    {"logical_line", ObjectKind::LogicalLine},
};

// Fields every object takes, then those of its role.
template <class V>
inline ObjectIndex Reader<V>::ReadObject(const V& n, const P& path, Role role, ObjectIndex owner) {
  // Used in messages only; the role itself decides which fields are taken and which defaults
  // apply.
  const char* what = RoleName(role);
  // Returning here leaves m_.objects untouched, so callers must test for kNoObject before they
  // index with the result.
  if (!ExpectKind(n, Kind::Object, what, At{path, ""})) return kNoObject;
  // The fields each role takes, in the order a message lists them.
  static constexpr FieldId kRoot[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type, FieldId::kinds,
                                      FieldId::attributes, FieldId::reference, FieldId::comment};
  static constexpr FieldId kPipeline[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type,
                                          FieldId::kinds, FieldId::attributes, FieldId::reference,
                                          FieldId::discipline, FieldId::parts, FieldId::specification,
                                          FieldId::comment};
  static constexpr FieldId kPart[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type, FieldId::kinds,
                                      FieldId::attributes, FieldId::reference, FieldId::discipline,
                                      FieldId::part_number, FieldId::spool, FieldId::ports, FieldId::route,
                                      FieldId::frame, FieldId::insulation, FieldId::tapping, FieldId::specification,
                                      FieldId::reference_axis, FieldId::comment};
  static constexpr FieldId kSpool[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type, FieldId::kinds,
                                       FieldId::attributes, FieldId::reference, FieldId::part_number,
                                       FieldId::comment};
  static constexpr FieldId kEquipment[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type,
                                           FieldId::kinds, FieldId::attributes, FieldId::reference,
                                           FieldId::discipline, FieldId::part_number, FieldId::ports, FieldId::frame,
                                           FieldId::comment};
  static constexpr FieldId kInsulation[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type,
                                            FieldId::kinds, FieldId::attributes, FieldId::reference,
                                            FieldId::segments, FieldId::extremities, FieldId::comment};
  // A group names its members by id and takes no reference; GiveImplicitReferences passes groups
  // over as well.
  static constexpr FieldId kGroup[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type, FieldId::kinds,
                                       FieldId::attributes, FieldId::members, FieldId::comment};
  // With no reference field in this list, references do not nest; kinds are left out too, so a
  // reference keeps those of DefaultKinds.
  static constexpr FieldId kReference[] = {FieldId::id, FieldId::type, FieldId::name, FieldId::late_type,
                                           FieldId::attributes, FieldId::discipline, FieldId::part_number,
                                           FieldId::reference_axis, FieldId::comment};
  // Called on the spot so that fs can be const although each role passes a different array.
  const Fields<V> fs = [&] {
    switch (role) {
      case Role::Root: return CheckFields(n, path, what, kRoot);
      case Role::Pipeline: return CheckFields(n, path, what, kPipeline);
      case Role::Part: return CheckFields(n, path, what, kPart);
      case Role::Spool: return CheckFields(n, path, what, kSpool);
      case Role::Equipment: return CheckFields(n, path, what, kEquipment);
      case Role::Insulation: return CheckFields(n, path, what, kInsulation);
      case Role::Group: return CheckFields(n, path, what, kGroup);
      case Role::Reference: return CheckFields(n, path, what, kReference);
    }
    // Reached only by a role without a case above. A new role needs both its list and its case, or
    // its object is read as if no field had been written.
    return Fields<V>();
  }();
  (void)Field(fs, FieldId::comment, path, Kind::String);

  // An inline reference may leave out its id; it then takes its owner's.
  std::string id;
  // A reference without an owner stands on its own and has to bring an id; only one written inside
  // its owner can borrow it.
  const bool inline_reference = role == Role::Reference && owner != kNoObject;
  if (inline_reference && !fs.Has(FieldId::id)) {
    // An owner "P1" gives its reference the id "P1#ref", the same form GiveImplicitReferences
    // uses.
    id = m_.objects[Idx(owner)].id + "#ref";
  } else if (const auto idn = Required(fs, FieldId::id, n, path, Kind::String, what)) {
    // An unusable id drops the whole object: no entry is made and its nested fields are not read.
    if (!ValidId(*idn, Child(path, "id"))) return kNoObject;
    id = idn->str();
  } else {
    return kNoObject;
  }
  // The entry is created before any nested value is read, because parts, insulations and
  // references need this index as their owner. `id` is moved from here on; later code takes it
  // from the entry.
  const ObjectIndex index = NewObject(role, std::move(id), n.ModelLine());
  // A duplicate is still read through, so the rest of its problems show too.
  if (!(inline_reference && !fs.Has(FieldId::id))) (void)RegisterId(index, path, n.line());
  else m_.objects[Idx(index)].plm_id = m_.objects[Idx(owner)].id;

  std::string type = DefaultType(role);
  // An inline reference starts from its owner's type, which works because the owner's type_name is
  // stored before its reference field is read.
  if (role == Role::Reference && owner != kNoObject) type = m_.objects[Idx(owner)].type_name;
  // Parts and equipment must state their type; the other roles fall back on the default chosen
  // above.
  const bool type_required = role == Role::Part || role == Role::Equipment;
  if (const auto t = type_required ? Required(fs, FieldId::type, n, path, Kind::String, what)
                                    : Field(fs, FieldId::type, path, Kind::String))
    type = t->text();
  // Catches both an empty default and a type written as "", so a reference does not end up without
  // a type name.
  if (role == Role::Reference && type.empty()) type = "ORNReference";
  std::string late = role == Role::Reference ? kReferenceLateType : kOccurrenceLateType;
  if (const auto l = Field(fs, FieldId::late_type, path, Kind::String)) late = l->text();
  unsigned kinds = DefaultKinds(role);
  // Written kinds are added to the role's defaults. A file can widen the set but cannot take a
  // default kind away.
  if (const auto k = Field(fs, FieldId::kinds, path, Kind::Array)) kinds |= Kinds(*k, Child(path, "kinds"));

  std::string name, discipline, part_number;
  if (const auto s = Field(fs, FieldId::name, path, Kind::String)) name = s->text();
  if (const auto s = Field(fs, FieldId::discipline, path, Kind::String)) discipline = s->text();
  if (const auto s = Field(fs, FieldId::part_number, path, Kind::String)) part_number = s->text();
  AttributeList attributes;
  if (const auto a = Field(fs, FieldId::attributes, path, Kind::Object)) attributes = Attributes(*a, Child(path, "attributes"));
  // The name falls back in steps: the "name" field, then the V_Name attribute, then the id. An
  // empty string counts as not given at each step. The attributes must be read first, and the
  // comparison sees names as AttributeName returned them. Should V_Name occur twice, the last one
  // wins.
  if (name.empty())
    for (const auto& [k, v] : attributes)
      if (k == "V_Name") name = v;
  if (name.empty()) name = m_.objects[Idx(index)].id;
  {
    // This reference is kept to its own block because the reads further down can add to
    // m_.objects, and growth may move the entries. Past this point the object is reached through
    // its index again.
    ObjectData& o = m_.objects[Idx(index)];
    o.type_name = std::move(type);
    o.late_type = std::move(late);
    o.kinds = kinds;
    o.name = std::move(name);
    o.discipline = std::move(discipline);
    o.part_number = std::move(part_number);
    o.attributes = std::move(attributes);
    // References and groups stay out of the parent and child tree. Any other object without an
    // owner hangs under m_.root, so the root has to be known before such objects are read.
    // Children keep the order in which they are read.
    if (role != Role::Reference && role != Role::Group) {
      o.parent = role == Role::Root ? kNoObject : owner != kNoObject ? owner : m_.root;
      if (o.parent != kNoObject) m_.objects[Idx(o.parent)].children.push_back(index);
    }
  }

  // Fetched with Get rather than Field because two kinds are valid here, a string or an object;
  // ReadReferenceField does the check.
  if (const V* r = fs.Get(FieldId::reference)) ReadReferenceField(*r, Child(path, "reference"), index);
  // Ports come before ReadPartExtras, since a part's tapping looks its port names up among them.
  if (const auto p = Field(fs, FieldId::ports, path, Kind::Array)) ReadPorts(*p, Child(path, "ports"), index);
  if (const auto f = Field(fs, FieldId::frame, path, Kind::Object)) ReadFrame(*f, Child(path, "frame"), index);
  ReadGeometryExtras(fs, path, role, index);
  if (role == Role::Pipeline) ReadParts(fs, path, index);
  if (role == Role::Part) ReadPartExtras(fs, path, index);
  if (role == Role::Insulation) ReadInsulationExtras(fs, path, index);
  if (role == Role::Group)
    if (const auto mem = Field(fs, FieldId::members, path, Kind::Array)) {
      // Member ids are queued rather than looked up, as a group may name an object that has not
      // been read yet. The path goes along so that a later message can point at the exact item.
      mem->ForEachItem([&](std::size_t i, const V& item) {
        if (ExpectKind(item, Kind::String, "a member id", At{path, "members", i}))
          Pend(Pending::What::Member, index, 0, item, Child(Child(path, "members"), i));
      });
    }
  return index;
}

// Builds a bit set from the names, so order does not matter and a repeated name changes nothing:
// ["spool", "spool"] sets one bit. An item that is not a string or not a known name is reported
// and adds no bit, and the rest are still read.
template <class V>
inline unsigned Reader<V>::Kinds(const V& arr, const P& path) {
  unsigned kinds = 0;
  arr.ForEachItem([&](std::size_t i, const V& k) {
    if (!ExpectKind(k, Kind::String, "a kind", At{path, "", i})) return;
    bool found = false;
    for (const auto& kn : kKindNames)
      if (k.str() == kn.name) {
        kinds |= Bit(kn.kind);
        found = true;
      }
    // The found flag is needed because the table loop sits inside a callback and runs to its end,
    // without a break on a match.
    if (!found)
      Error(LoadError::Value(file_, Child(path, i),
                             "unknown kind \"" + k.text() +
                                 "\" (kinds: route, insulation, spool, support, physical, groupable, occurrence, "
                                 "equipment, logical_line)",
                             k.line()));
  });
  return kinds;
}

// Collects the attributes in the order they are visited, with each name passed through
// AttributeName. Repeated names are not merged here. A rejected attribute is left out and the next
// one is still read.
template <class V>
inline AttributeList Reader<V>::Attributes(const V& obj, const P& path) {
  AttributeList out;
  out.reserve(obj.size());
  obj.ForEachMember([&](std::size_t, std::string_view name, int line, const V& v) {
    if (name.empty()) {
      Error(LoadError::Value(file_, Child(path, ""), "an attribute name must not be empty", line));
      return;
    }
    // Numbers and booleans are kept as text, because an attribute holds nothing but strings. Null,
    // arrays and nested objects have no such form here and are reported.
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

// Links an object to its reference. An id is queued with Pend; an inline object is read at once,
// with `owner` supplying the default id and type, so the owner's own values must be stored before
// this call. If the inline object cannot be read, the owner's reference is left as it was.
template <class V>
inline void Reader<V>::ReadReferenceField(const V& r, const P& path, ObjectIndex owner) {
  if (r.kind() == Kind::String) {
    Pend(Pending::What::Reference, owner, 0, r, path);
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

// Reads a pipeline's parts and ties both sides together: the part gets its pipeline and a group
// entry, the pipeline gets a member. ReadObject has by then also made the part a child of the
// pipeline. A part that could not be read is skipped, so positions in members may differ from
// positions in the JSON array.
template <class V>
inline void Reader<V>::ReadParts(const Fields<V>& fs, const P& path, ObjectIndex pipeline) {
  const auto parts = Field(fs, FieldId::parts, path, Kind::Array);
  if (!parts) return;
  const P base = Child(path, "parts");
  m_.objects[Idx(pipeline)].members.reserve(parts->size());
  parts->ForEachItem([&](std::size_t i, const V& item) {
    const ObjectIndex part = ReadObject(item, Child(base, i), Role::Part, pipeline);
    if (part == kNoObject) return;
    // Set only after ReadObject returns, so ReadPartExtras, which runs inside it, must not rely on
    // the part's pipeline or groups.
    m_.objects[Idx(part)].pipeline = pipeline;
    // Its pipeline, and its spool most often: the room of one block either way.
    m_.objects[Idx(part)].groups.reserve(2);
    m_.objects[Idx(part)].groups.push_back(pipeline);
    m_.objects[Idx(pipeline)].members.push_back(part);
  });
}

// The order here matters. The route comes before the insulation, whose segments are checked
// against the route's pieces, and the ports must be complete before the tapping names any of them.
template <class V>
inline void Reader<V>::ReadPartExtras(const Fields<V>& fs, const P& path, ObjectIndex part) {
  if (const auto s = Field(fs, FieldId::spool, path, Kind::String))
    Pend(Pending::What::Spool, part, 0, *s, Child(path, "spool"));
  if (const auto r = Field(fs, FieldId::route, path, Kind::Object)) {
    ReadRoute(*r, Child(path, "route"), part);
    // Runs before the tapping is read, so that ports it gives the part can be found by PortIndex
    // below.
    GiveRouteEndPorts(part);
  }
  if (const auto ins = Field(fs, FieldId::insulation, path, Kind::Array)) {
    const P base = Child(path, "insulation");
    ins->ForEachItem([&](std::size_t i, const V& item) {
      const ObjectIndex o = ReadObject(item, Child(base, i), Role::Insulation, part);
      if (o == kNoObject) return;
      m_.objects[Idx(part)].insulations.push_back(o);
      // Pieces the route does not have would silently count as no length.
      // A point on a straight run starts no piece of its own.
      const ObjectData& covered = m_.objects[Idx(part)];
      // Both references are taken after ReadObject has returned; taken earlier, they could be left
      // dangling when the insulation's entry was added.
      const ObjectData& insulation = m_.objects[Idx(o)];
      // Zero stands for a part without a route or a route without pieces, and the range check is
      // then skipped.
      const std::size_t pieces = covered.route != nullptr ? RoutePieceCount(covered.route->points) : 0;
      // For a route of 3 pieces, a segment_to of 3 still passes and 4 is reported. The count is
      // cast to the signed type so that a negative segment_to is not turned into a huge unsigned
      // number.
      if (pieces > 0 && insulation.segment_to > static_cast<std::int32_t>(pieces))
        Error(LoadError::Value(file_, Child(Child(base, i), "segments"),
                               "segments go past the route's " + std::to_string(pieces) +
                                   " piece(s); pieces are numbered from 0, a new one where the route turns",
                               item.line()));
    });
  }
  if (const auto t = Field(fs, FieldId::tapping, path, Kind::Object)) {
    const P tp = Child(path, "tapping");
    const Fields<V> tf = CheckFields(*t, tp, "a tapping", {FieldId::at_key_point, FieldId::ports, FieldId::comment});
    TappingData tapping;
    if (const auto k = Field(tf, FieldId::at_key_point, tp, Kind::Bool)) tapping.at_key_point = k->boolean();
    if (const auto ports = Field(tf, FieldId::ports, tp, Kind::Array)) {
      ports->ForEachItem([&](std::size_t i, const V& pn) {
        const P ip = Child(Child(tp, "ports"), i);
        if (!ExpectKind(pn, Kind::String, "a port name", At{ip, ""})) return;
        // Looked up at once, unlike spool and member ids, because only this part's own ports can
        // match. The tapping stores the index, so the part's ports must not be reordered
        // afterwards.
        const std::int32_t at = PortIndex(part, pn.str());
        if (at < 0)
          Error(LoadError::Reference(file_, ip, "the part has no port \"" + pn.text() + "\"", pn.line()));
        else
          tapping.ports.push_back(at);
      });
    }
    // Stored even when the object was empty, in which case the tapping holds its defaults.
    m_.objects[Idx(part)].tapping = std::move(tapping);
  }
}

// Reads which route pieces an insulation covers and where it ends. The range is only checked in
// itself here; ReadPartExtras compares it with the route once this object is complete.
template <class V>
inline void Reader<V>::ReadInsulationExtras(const Fields<V>& fs, const P& path, ObjectIndex ins) {
  ObjectData& o = m_.objects[Idx(ins)];
  if (const auto s = Field(fs, FieldId::segments, path, Kind::Array)) {
    const P sp = Child(path, "segments");
    std::optional<std::int32_t> from, to;
    // The size is tested before the items are fetched, so Item(1) is not asked of a shorter array.
    if (s->size() == 2) {
      from = Integer(s->Item(0), At{sp, "", 0}, "segments");
      to = Integer(s->Item(1), At{sp, "", 1}, "segments");
    }
    if (s->size() != 2)
      Error(LoadError::Value(file_, sp, "expected [from, to] for \"segments\"", s->line()));
    else if (from && to && (*from < 0 || *to < *from))
      Error(LoadError::Value(file_, sp, "segments must be [from, to] with 0 <= from <= to", s->line()));
    else if (from && to) {
      // Both ends are stored together or not at all. [0, 2] and [1, 1] are accepted, while [2, 1]
      // and [-1, 2] are reported and leave the fields as they were.
      o.segment_from = *from;
      o.segment_to = *to;
    }
  }
  if (const auto e = Field(fs, FieldId::extremities, path, Kind::Array)) {
    if (e->size() != 2)
      Error(LoadError::Value(file_, Child(path, "extremities"), "expected two end points for \"extremities\"", e->line()));
    // The points are read even after a wrong count was reported, so that mistakes inside them show
    // in the same run.
    e->ForEachItem([&](std::size_t i, const V& item) {
      if (auto v = Point(item, At{path, "extremities", i}, "an insulation end point"))
        m_.objects[Idx(ins)].extremities.push_back(*v);
    });
  }
}

// The fields of the component geometry: specification, reference axis.
template <class V>
inline void Reader<V>::ReadGeometryExtras(const Fields<V>& fs, const P& path, Role role, ObjectIndex index) {
  ObjectData& o = m_.objects[Idx(index)];
  if (role == Role::Pipeline || role == Role::Part)
    if (const auto s = Field(fs, FieldId::specification, path, Kind::String)) o.specification = s->text();
  // Parts and references both take an axis, each storing it in its own entry; nothing is copied
  // between a part and its reference here.
  if (role == Role::Part || role == Role::Reference)
    if (const auto a = Field(fs, FieldId::reference_axis, path, Kind::Object)) {
      const P ap = Child(path, "reference_axis");
      const Fields<V> af = CheckFields(*a, ap, "a reference axis", {FieldId::x, FieldId::y, FieldId::comment});
      AxisData axis;
      if (const auto x = Required(af, FieldId::x, *a, ap, Kind::Array, "a reference axis"))
        if (auto v = Direction(*x, At{ap, "x"}, "the reference axis's x")) axis.x = *v;
      if (const auto y = Required(af, FieldId::y, *a, ap, Kind::Array, "a reference axis"))
        if (auto v = Direction(*y, At{ap, "y"}, "the reference axis's y")) axis.y = *v;
      // The two directions can only be judged as a pair, so the test waits for both, and the axis
      // is stored only if it passes. With x along 1,0,0, a y along 0,1,0 fits, but 1,1,0 is
      // reported.
      if (!AtRightAngles(axis.x, axis.y))
        Error(LoadError::Value(file_, ap, "the reference axis's x and y must be at right angles", a->line()));
      else
        m_.objects[Idx(index)].reference_axis = axis;
    }
}

// Every occurrence has a reference in the host; one not written gets an
// empty one, so reference attributes read as absent rather than failing.
template <class V>
inline void Reader<V>::GiveImplicitReferences() {
  // The count is fixed before the loop because the body appends; the new references need no visit
  // of their own.
  const std::size_t count = m_.objects.size();
  for (std::size_t i = 0; i < count; ++i) {
    // References written as ids must have been set by now. An owner still showing kNoObject is
    // given an empty reference, whatever its file said.
    if (m_.objects[i].role == Role::Reference || m_.objects[i].role == Role::Group ||
        m_.objects[i].reference != kNoObject)
      continue;
    // Built as a local and then moved in, since push_back may move the entries; the owner is
    // reached by index again afterwards. The owner's line is copied, so the reference points to a
    // place that exists in the file.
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

}  // namespace
}  // namespace filehost
