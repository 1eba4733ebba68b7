// Legs found by joining collinear pieces at shared points; dimensions placed
// by trying offsets on both sides of the leg.
#include "dimensions.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>
#include <unordered_map>

#include "materials.h"
#include "point_key.h"

namespace sketchrun {

using pcfread::Point3;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;

namespace {

// Breaks components into straight centre-line pieces, joins pieces that share a point and run
// parallel into legs, and draws a chain of dimensions along each leg. FindLegs works in plant
// units; DrawDimensions maps its stations to paper with ToPaper but takes each length from the
// plant points. For each dimension it tries offsets beside the leg until the Occupancy reports the
// text's box free. Its texts and lines are then added to that Occupancy, so they avoid what was
// registered before the call and block what is placed later.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDimText = 2.0;

Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Norm(const Point3& d) { return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z); }

struct Piece {
  Point3 a, b;
  Point3 dir;  // unit
};

bool Parallel(const Point3& a, const Point3& b) {
  const Point3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return Norm(c) < 1e-3;
}

// Root lookup of a union-find; each step points i at its grandparent, which shortens the chain for
// later calls.
int Find(std::vector<int>& parent, int i) {
  auto at = [&parent](int k) -> int& { return parent[static_cast<std::size_t>(k)]; };
  while (at(i) != i) i = at(i) = at(at(i));
  return i;
}

void AddPiece(std::vector<Piece>& pieces, const Point3& a, const Point3& b) {
  const Point3 d = Sub(b, a);
  const double n = Norm(d);
  if (n < 1e-6) return;
  pieces.push_back({a, b, {d.x / n, d.y / n, d.z / n}});
}

Vec2 ToPaper(const Point3& p, const DimensionOptions& o) {
  const Vec2 q = Isometric(p);
  return {q.u * o.scale + o.offset.u, q.v * o.scale + o.offset.v};
}

}  // namespace

std::vector<Leg> FindLegs(const std::vector<const Record*>& components, double min_gap) {
  std::vector<Piece> pieces;
  for (const Record* r : components) {
    std::vector<const Point3*> ends, branches;
    const Point3* centre = nullptr;
    for (const PointLine& p : r->points) {
      if (p.kind == PointKind::End) ends.push_back(&p.at);
      if (p.kind == PointKind::Centre && centre == nullptr) centre = &p.at;
      if (p.kind == PointKind::Branch1 || p.kind == PointKind::Branch2) branches.push_back(&p.at);
    }
    if (ends.size() >= 2 && centre) AddPiece(pieces, *ends[0], *centre), AddPiece(pieces, *centre, *ends[1]);
    else if (ends.size() >= 2) AddPiece(pieces, *ends[0], *ends[1]);
    else if (ends.size() == 1 && centre) AddPiece(pieces, *ends[0], *centre);
    if (centre)
      for (const Point3* b : branches) AddPiece(pieces, *centre, *b);
  }
  // Pieces meeting at a point and running the same way are one leg.
  std::vector<int> parent(pieces.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::unordered_map<PointKey, std::vector<int>, PointHash> at;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    at[KeyOf(pieces[i].a)].push_back(static_cast<int>(i));
    at[KeyOf(pieces[i].b)].push_back(static_cast<int>(i));
  }
  for (const auto& [key, list] : at)
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j)
        if (Parallel(pieces[static_cast<std::size_t>(list[i])].dir, pieces[static_cast<std::size_t>(list[j])].dir))
          parent[static_cast<std::size_t>(Find(parent, list[i]))] = Find(parent, list[j]);

  std::unordered_map<int, std::vector<int>> groups;
  std::vector<int> order;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const int root = Find(parent, static_cast<int>(i));
    if (groups[root].empty()) order.push_back(root);
    groups[root].push_back(static_cast<int>(i));
  }
  // A gasket's thickness goes with the flange it meets, so that the two sides
  // of a joint read alike: its face against a flange is no station.
  std::unordered_map<PointKey, int, PointHash> flange_ends;
  for (const Record* r : components)
    if (r->family == pcfread::Family::Flange)
      for (const PointLine& p : r->points)
        if (p.kind == PointKind::End) flange_ends[KeyOf(p.at)] = 1;
  std::unordered_map<PointKey, int, PointHash> given_way;
  for (const Record* r : components) {
    if (r->family != pcfread::Family::Gasket) continue;
    std::vector<PointKey> faces;
    for (const PointLine& p : r->points)
      if (p.kind == PointKind::End && flange_ends.count(KeyOf(p.at))) faces.push_back(KeyOf(p.at));
    // Between two flanges one face stays, or the gasket would vanish from the chain.
    if (!faces.empty()) given_way[faces.back()] = 1;
  }
  std::vector<Leg> legs;
  for (const int root : order) {
    const std::vector<int>& g = groups[root];
    const Piece& first = pieces[static_cast<std::size_t>(g.front())];
    std::vector<std::pair<double, Point3>> stations;
    for (const int i : g)
      for (const Point3* p : {&pieces[static_cast<std::size_t>(i)].a, &pieces[static_cast<std::size_t>(i)].b}) {
        if (given_way.count(KeyOf(*p))) continue;
        const Point3 d = Sub(*p, first.a);
        stations.push_back({d.x * first.dir.x + d.y * first.dir.y + d.z * first.dir.z, *p});
      }
    std::sort(stations.begin(), stations.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Leg leg;
    double last = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const bool end = i + 1 == stations.size();
      if (!leg.stations.empty() && stations[i].first - last < min_gap) {
        // The leg's far end is kept; a station just before it gives way.
        if (end && leg.stations.size() > 1) leg.stations.back() = stations[i].second, last = stations[i].first;
        continue;
      }
      leg.stations.push_back(stations[i].second);
      last = stations[i].first;
    }
    if (leg.stations.size() >= 2) legs.push_back(std::move(leg));
  }
  return legs;
}

namespace {

struct Placed {
  const DimensionOptions& o;
  Sketch& sheet;
  Occupancy& occupied;

  // One dimension from `a` to `b`, its line at the first free offset from
  // `first` mm on; false when its text found no clear place.
  bool Draw(const Point3& a, const Point3& b, double first) {
    const Vec2 p = ToPaper(a, o), q = ToPaper(b, o);
    Vec2 d{q.u - p.u, q.v - p.v};
    const double len = std::hypot(d.u, d.v);
    if (len < 1e-6) return true;
    d = {d.u / len, d.v / len};
    double angle = std::atan2(d.v, d.u) * 180 / kPi;
    // Read from the left or from below.
    if (angle > 90.5) angle -= 180;
    if (angle < -89.5) angle += 180;
    const double ar = angle * kPi / 180;
    const Vec2 along{std::cos(ar), std::sin(ar)}, up{-std::sin(ar), std::cos(ar)};
    const Vec2 n{-d.v, d.u};
    const std::string text = FormatLength(Norm(Sub(b, a)), o.length);
    const double w = TextWidth(text, kDimText);
    SketchText chosen;
    Vec2 line_a, line_b;
    bool found = false;
    for (double off = first; off <= first + 27 && !found; off += 3)
      for (double side : {1.0, -1.0}) {
        for (double t : {0.5, 0.3, 0.7}) {
          const Vec2 m{p.u + (q.u - p.u) * t + n.u * off * side, p.v + (q.v - p.v) * t + n.v * off * side};
          // The text sits on the side of the dimension line away from the pipe,
          // clear of the ticks and of the extension lines' overshoot.
          const double lift = (up.u * n.u + up.v * n.v) * side > 0 ? 1.1 : -1.1 - 0.8 * kDimText;
          SketchText t1{{m.u - along.u * w / 2 + up.u * lift, m.v - along.v * w / 2 + up.v * lift}, kDimText, angle,
                        text, Layer::Dimension};
          chosen = t1;
          line_a = {p.u + n.u * off * side, p.v + n.v * off * side};
          line_b = {q.u + n.u * off * side, q.v + n.v * off * side};
          if (occupied.Free(TextBox(t1))) {
            found = true;
            break;
          }
        }
        if (found) break;
      }
    occupied.AddBox(TextBox(chosen));
    const Vec2 side_dir = Vec2{line_a.u - p.u, line_a.v - p.v};
    const double sl = std::hypot(side_dir.u, side_dir.v);
    const Vec2 sd{side_dir.u / sl, side_dir.v / sl};
    sheet.lines.push_back({line_a, line_b, Layer::Dimension});
    occupied.AddSegment(line_a, line_b);
    for (const auto& [from, to] : {std::pair{p, line_a}, std::pair{q, line_b}}) {
      const Vec2 start{from.u + sd.u * 1.2, from.v + sd.v * 1.2}, end{to.u + sd.u * 0.5, to.v + sd.v * 0.5};
      sheet.lines.push_back({start, end, Layer::Dimension});
      occupied.AddSegment(start, end);
      // An oblique tick where the extension line meets the dimension line.
      const Vec2 k{(d.u + sd.u) * 0.9, (d.v + sd.v) * 0.9};
      sheet.lines.push_back({{to.u - k.u, to.v - k.v}, {to.u + k.u, to.v + k.v}, Layer::Dimension});
    }
    sheet.texts.push_back(std::move(chosen));
    return found;
  }
};

bool Ends(const Record& r, Point3& a, Point3& b) {
  int n = 0;
  for (const PointLine& p : r.points)
    if (p.kind == PointKind::End && n < 2) (n++ == 0 ? a : b) = p.at;
  return n == 2;
}

bool HasCentre(const Record& r) {
  return std::any_of(r.points.begin(), r.points.end(), [](const PointLine& p) { return p.kind == PointKind::Centre; });
}

}  // namespace

std::vector<FaceToFace> FacesToFace(const std::vector<const Record*>& components) {
  std::vector<FaceToFace> out;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Record& r = *components[i];
    Point3 a, b;
    if (!Ends(r, a, b)) continue;
    // A valve or instrument split by its centre in the chain.
    if ((r.family == pcfread::Family::Valve || r.keyword.rfind("INSTRUMENT", 0) == 0) && HasCentre(r)) {
      out.push_back({a, b});
      continue;
    }
    // A flanged pair: flange, gasket, flange, back to back.
    if (r.family != pcfread::Family::Flange || i + 2 >= components.size()) continue;
    const Record& gasket = *components[i + 1];
    const Record& other = *components[i + 2];
    Point3 ga, gb, oa, ob;
    if (gasket.family != pcfread::Family::Gasket || other.family != pcfread::Family::Flange || !Ends(gasket, ga, gb) ||
        !Ends(other, oa, ob))
      continue;
    const bool joined = KeyOf(b) == KeyOf(ga) && KeyOf(gb) == KeyOf(oa);
    if (joined) out.push_back({a, ob});
  }
  return out;
}

int DrawDimensions(const std::vector<const Record*>& components, const DimensionOptions& o, Sketch& sheet,
                   Occupancy& occupied) {
  // Stations closer than this on paper could not carry a readable text.
  const double min_gap = o.scale > 0 ? 3.0 / o.scale : 0;
  int crowded = 0;
  Placed placed{o, sheet, occupied};
  std::set<std::pair<PointKey, PointKey>> chained;
  for (const Leg& leg : FindLegs(components, min_gap))
    for (std::size_t s = 0; s + 1 < leg.stations.size(); ++s) {
      crowded += !placed.Draw(leg.stations[s], leg.stations[s + 1], 4);
      chained.insert({KeyOf(leg.stations[s]), KeyOf(leg.stations[s + 1])});
      chained.insert({KeyOf(leg.stations[s + 1]), KeyOf(leg.stations[s])});
    }
  // Face to face beyond the chain, where a checker looks for it, unless the
  // chain has it in one piece.
  for (const FaceToFace& f : FacesToFace(components))
    if (Norm(Sub(f.b, f.a)) * o.scale >= 3 && !chained.count({KeyOf(f.a), KeyOf(f.b)}))
      crowded += !placed.Draw(f.a, f.b, 10);
  return crowded;
}

}  // namespace sketchrun
