// How a part's route is read: points, end styles, supports, branches,
// split points, bend radii; and the two ports a routed part written without
// any gets at its ends. Part of the reader (reader.h).
#pragma once

#include "filehost/model/reader.h"

namespace filehost {
namespace {

// Reads a part's route into a RouteData, checks it, and attaches it to the part; a separate step
// can then derive end ports from it. ReadRoute takes the points first, because RoutePointNumber
// and ReadBendRadii check against how many points the route holds. Ids of supports and ports of
// branches are queued with Pend under the index of their entry, to be resolved as cross
// references. GiveRouteEndPorts works from the attached route and the part's port list, so it has
// to run after both have been read. Most errors are reported without stopping the rest of the
// route from being read.
template <class V>
inline void Reader<V>::ReadRoute(const V& r, const P& path, ObjectIndex part) {
  const Fields<V> fs = CheckFields(r, path, "a route",
              {FieldId::points, FieldId::end_styles, FieldId::supports, FieldId::branches, FieldId::split_points,
               FieldId::route_only, FieldId::bend_radius, FieldId::bend_radii, FieldId::comment});
  auto route = std::make_unique<RouteData>();
  if (const auto pts = Required(fs, FieldId::points, r, path, Kind::Array, "a route")) {
    route->points.reserve(pts->size());
    pts->ForEachItem([&](std::size_t i, const V& item) {
      if (auto v = Point(item, At{path, "points", i}, "a route point")) route->points.push_back(*v);
    });
    // This counts the points as written, so a malformed point is reported for itself and does not
    // also set off this message.
    if (pts->size() < 2)
      Error(LoadError::Value(file_, Child(path, "points"), "a route needs at least two points", pts->line()));
  }
  if (const auto es = Field(fs, FieldId::end_styles, path, Kind::Array)) {
    if (es->size() != 2)
      Error(LoadError::Value(file_, Child(path, "end_styles"),
                             "expected two end styles (first end, last end), found " + std::to_string(es->size()),
                             es->line()));
    // A wrong count does not stop the reading: the strings that are there are still taken.
    es->ForEachItem([&](std::size_t i, const V& item) {
      if (ExpectKind(item, Kind::String, "an end style", At{path, "end_styles", i}))
        route->end_styles.push_back(item.text());
    });
  }
  if (const auto sup = Field(fs, FieldId::supports, path, Kind::Array)) {
    sup->ForEachItem([&](std::size_t i, const V& s) {
      const P sp = Child(Child(path, "supports"), i);
      if (!ExpectKind(s, Kind::Object, "a route support", At{sp, ""})) return;
      const Fields<V> sf = CheckFields(s, sp, "a route support", {FieldId::support, FieldId::point, FieldId::comment});
      RouteSupport rs;
      const auto id = Required(sf, FieldId::support, s, sp, Kind::String, "a route support");
      const auto pt = Required(sf, FieldId::point, s, sp, Kind::Number, "a route support");
      if (pt)
        if (auto v = RoutePointNumber(*pt, sp, "point", *route)) rs.point = *v;
      // The current size is the index this support gets from the push_back below, so the reference
      // has to be queued before the push.
      if (id)
        Pend(Pending::What::Support, part, static_cast<std::int32_t>(route->supports.size()), *id, Child(sp, "support"));
      // A support with a missing or wrong field is still added, so that the indices already queued
      // go on matching the list.
      route->supports.push_back(rs);
    });
  }
  if (const auto br = Field(fs, FieldId::branches, path, Kind::Array)) {
    br->ForEachItem([&](std::size_t i, const V& b) {
      const P bp = Child(Child(path, "branches"), i);
      if (!ExpectKind(b, Kind::Object, "a route branch", At{bp, ""})) return;
      const Fields<V> bf = CheckFields(b, bp, "a route branch",
          {FieldId::name, FieldId::port, FieldId::point, FieldId::angle, FieldId::offset, FieldId::route_point,
           FieldId::comment});
      RouteBranch rb;
      // An unnamed branch is named after its 1-based place in the array: the third one becomes
      // "B3".
      rb.name = "B" + std::to_string(i + 1);
      if (const auto n = Field(bf, FieldId::name, bp, Kind::String)) {
        rb.name = std::string(n->text());
        // The branch itself is not in the list yet, so it cannot match its own name. A duplicate
        // is reported and the branch keeps the name.
        for (const auto& other : route->branches)
          if (other.name == rb.name)
            Error(LoadError::Value(file_, Child(bp, "name"), "duplicate branch name \"" + rb.name + "\" on this route",
                                   n->line()));
      }
      if (const auto pt = Required(bf, FieldId::point, b, bp, Kind::Array, "a route branch"))
        if (auto v = Point(*pt, At{bp, "point"}, "the branch point")) rb.point = *v;
      if (const auto a = Field(bf, FieldId::angle, bp, Kind::Number)) {
        // Exactly 180 is accepted, while 0 and 180.5 are reported and leave `angle_degrees` at the
        // value RouteBranch starts with.
        if (a->number() <= 0 || a->number() > 180)
          Error(LoadError::Value(file_, Child(bp, "angle"), "a branch angle is in degrees, above 0 and at most 180",
                                 a->line()));
        else
          rb.angle_degrees = a->number();
      }
      if (const auto o = Field(bf, FieldId::offset, bp, Kind::Number)) rb.offset_length = o->number();
      if (const auto rp = Field(bf, FieldId::route_point, bp, Kind::Number))
        if (auto v = RoutePointNumber(*rp, bp, "route_point", *route)) rb.route_point = *v;
      // As with supports, the size before the push is this branch's index.
      if (const auto port = Required(bf, FieldId::port, b, bp, Kind::String, "a route branch"))
        Pend(Pending::What::Branch, part, static_cast<std::int32_t>(route->branches.size()), *port, Child(bp, "port"));
      route->branches.push_back(rb);
    });
  }
  if (const auto sp = Field(fs, FieldId::split_points, path, Kind::Array))
    sp->ForEachItem([&](std::size_t i, const V& item) {
      if (auto v = Point(item, At{path, "split_points", i}, "a split point")) route->split_points.push_back(*v);
    });
  if (const auto ro = Field(fs, FieldId::route_only, path, Kind::Bool)) route->route_only = ro->boolean();
  ReadBendRadii(fs, path, *route);
  ObjectData& o = m_.objects[Idx(part)];
  o.route = std::move(route);
  // The bit is added to the kinds the part already has, so a routed part keeps those too.
  o.kinds |= Bit(ObjectKind::Route);
}

// A 1-based route point number in field `field` of the object at `path`;
// a number the route has no point for is reported and still returned.
template <class V>
inline std::optional<std::int32_t> Reader<V>::RoutePointNumber(const V& n, const P& path, const char* field, const RouteData& route) {
  // Integer has already reported anything that is not a whole number, and the empty result skips
  // the range check. With three points, 1 to 3 pass, while 0 and 4 are reported. Testing for less
  // than 1 first keeps a negative number from being turned into a huge unsigned one.
  const auto v = Integer(n, At{path, field}, field);
  if (v && (*v < 1 || static_cast<std::size_t>(*v) > route.points.size()))
    Error(LoadError::Value(file_, Child(path, field),
                           "route point " + std::to_string(*v) + " does not exist (the route has " +
                               std::to_string(route.points.size()) + " points, numbered from 1)",
                           n.line()));
  return v;
}

template <class V>
inline void Reader<V>::ReadBendRadii(const Fields<V>& fs, const P& path, RouteData& route) {
  // Zero is accepted; a negative radius is reported and the route keeps the value it had.
  if (const auto b = Field(fs, FieldId::bend_radius, path, Kind::Number)) {
    if (b->number() < 0)
      Error(LoadError::Value(file_, Child(path, "bend_radius"), "a bend radius must not be negative", b->line()));
    else
      route.bend_radius = b->number();
  }
  const auto radii = Field(fs, FieldId::bend_radii, path, Kind::Array);
  if (!radii) return;
  const P rp = Child(path, "bend_radii");
  // Radii are matched to points by position, so a list of another length is dropped whole: four
  // points need four entries, nulls included.
  if (radii->size() != route.points.size()) {
    Error(LoadError::Value(file_, rp,
                           "expected one bend radius (or null) per route point: " +
                               std::to_string(route.points.size()) + ", found " + std::to_string(radii->size()),
                           radii->line()));
    return;
  }
  radii->ForEachItem([&](std::size_t i, const V& v) {
    // A null still takes an entry, which keeps the radii after it in step with their points.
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
template <class V>
inline void Reader<V>::GiveRouteEndPorts(ObjectIndex part) {
  ObjectData& o = m_.objects[Idx(part)];
  // A single written port is enough to turn this off. With fewer than two points there is no
  // segment to take a direction from.
  if (!o.ports.empty() || !o.route || o.route->points.size() < 2) return;
  const auto& pts = o.route->points;
  // Gives the unit vector from the nearest distinct point towards the tip at one end, where `end`
  // 0 is the start of the route and 1 is its finish. Points lying on the tip are passed over: for
  // (0,0,0), (0,0,0), (5,0,0) the start skips k = 1 and at k = 2 gets (-1,0,0), while the finish
  // gets (1,0,0) at once.
  auto outward = [&](std::size_t end, std::size_t step_from) -> std::optional<ORNMathVector> {
    for (std::size_t k = step_from; k < pts.size(); ++k) {
      // From the finish, k counts backwards: with four points, k = 1 is pts[2].
      const ORNMathPoint& inner = end == 0 ? pts[k] : pts[pts.size() - 1 - k];
      const ORNMathPoint& tip = end == 0 ? pts.front() : pts.back();
      const ORNMathVector d = tip - inner;
      const double len = std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
      // A segment too long to measure would give a direction of NaN.
      if (len > 1e-9 && std::isfinite(len)) return ORNMathVector(d.x() / len, d.y() / len, d.z() / len);
    }
    return std::nullopt;
  };
  const auto first = outward(0, 1), last = outward(1, 1);
  // The part gets both ports or neither; when all points coincide, no direction is found and its
  // port list stays empty.
  if (!first || !last) return;
  // The names are those ReadPorts would give to two unnamed ports. These ports have no text of
  // their own in the file, so they carry the part's line.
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

}  // namespace
}  // namespace filehost
