// Pipes, their bends and supports, and the branches set onto them.
#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <cmath>
#include <cstdlib>

#include "pcfimport/importer.h"

namespace pcfimport {

// Pipe, bend, support and branch records are gathered into parts, then finished in passes over the
// whole model. PipePiece grows one route across calls through open_run_, Support hangs itself on
// the latest route, and branches wait in branches_ because their other pipe may come later in the
// PCF. CloseRoutes has to run before OrientZeroLength, which reads the port directions it sets,
// and before ResolveBranches, which needs at least two points in each route. PlaceRouteSupports
// reorders the parts, so it must follow ResolveBranches, whose pending entries hold part indices.
int Importer::LastPipe() const {
  for (int i = static_cast<int>(model_.parts.size()) - 1; i >= 0; --i)
    if (model_.parts[static_cast<std::size_t>(i)].route) return i;
  return -1;
}

bool Importer::OnRoute(const Part& pipe, Vec at, int decimals, std::size_t* segment) const {
  if (!pipe.route) return false;
  const double tolerance = Tolerance(decimals, pipe.route->decimals);
  const std::vector<Vec>& points = pipe.route->points;
  // Before the routes close, their last point is their end.
  const bool open = points.empty() || !Near(points.back(), pipe.route->end, 0);
  const std::size_t n = points.size() + (open ? 1 : 0);
  const auto point = [&](std::size_t i) { return i < points.size() ? points[i] : pipe.route->end; };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vec a = point(i), b = point(i + 1);
    const double len = Length(b - a);
    if (len < 1e-9) continue;
    const double t = Dot(at - a, b - a) / (len * len);
    if (t < -1e-9 || t > 1 + 1e-9) continue;
    if (Within(a + (b - a) * t, at, tolerance)) {
      if (segment) *segment = i;
      return true;
    }
  }
  return false;
}

void Importer::PipePiece(const Record& r) {
  const auto* e1 = PointOf(r, PointKind::End, 0);
  const auto* e2 = PointOf(r, PointKind::End, 1);
  if (!e1 || !e2) {
    open_run_ = -1;
    return Lost(r.keyword + " record without two END-POINTs", r.line, "a route needs both ends");
  }
  if (PointOf(r, PointKind::End, 2) != nullptr)
    Note(r.line, "the module writes " + A(r.keyword) + " by its two ends: the END-POINTs after the second are not kept");
  const bool bend = r.keyword != "PIPE";
  const std::string name = pcfread::AttributeValue(r, "NAME");
  const Vec p1 = At(*e1), p2 = At(*e2);
  // A straight length says the unit the run writes lengths in, as a BEND-RADIUS does.
  if (const std::string text = pcfread::AttributeValue(r, "TEXT");
      !bend && !radius_in_coords_ && text.rfind("Straight Length=", 0) == 0) {
    char* end = nullptr;
    const char* number = text.c_str() + 16;
    const double value = std::strtod(number, &end);
    const double length = Length(p2 - p1), fine = Tolerance(e1->decimals, e2->decimals) * 2;
    if (end != number && coords_scale_ != 1.0) {
      if (std::fabs(value * coords_scale_ - length) <= 1e-3 * length + fine) radius_in_coords_ = true;
      else if (std::fabs(value - length) <= 1e-3 * length + fine) radius_in_coords_ = false;
    }
  }
  bool continues = false, after_bend = false;
  std::optional<Vec> along;  // the way the run goes into the record
  if (open_run_ >= 0) {
    const Part& open = model_.parts[static_cast<std::size_t>(open_run_)];
    const std::string open_name = open.instance.count("V_Name") ? open.instance.at("V_Name") : "";
    continues = Within(open.route->end, p1, Tolerance(open.ports[1].decimals, e1->decimals)) &&
                (bend || open.route->last_was_bend) &&
                (name.empty() || open_name.empty() || name == open_name);
    after_bend = continues && open.route->last_was_bend;
    if (continues && !open.route->points.empty()) along = Unit(open.route->end - open.route->points.back(), {});
  }
  // A pipe writes a bend between two straight pieces, each turning less than
  // half round: any other bend is a part of its own, so that no piece of no
  // length is written before it.
  // A teed bend no pipe writes is a component of its own, which has its branch.
  if (r.keyword == "BEND-TEED" && (!continues || after_bend)) {
    open_run_ = -1;
    Note(r.line, "a teed bend with no straight piece before it is a component of its own: the module writes it "
                 "without ANGLE and BEND-RADIUS");
    return ComponentPart(r);
  }
  if (r.keyword == "BEND") {
    const auto* centre = PointOf(r, PointKind::Centre);
    const double fine = Tolerance(e1->decimals, e2->decimals);
    bool turns = false;
    if (centre && !PointOf(r, PointKind::Centre, 1)) {
      const Vec c = At(*centre), in = c - p1, out = p2 - c;
      const double cosine = Length(in) > 10 * fine && Length(out) > 10 * fine ? Dot(Unit(in, {}), Unit(out, {})) : 1;
      turns = cosine < 1 - 1e-6 && cosine > -1 + 1e-6;
    }
    if (!turns || !continues || after_bend) {
      open_run_ = -1;
      return BendPart(r, turns, along);
    }
  }
  if (!continues) {
    Part& part = NewPart(r, name);
    part.type = "ORNPipe";
    part.symbol = tables_.SymbolFor("PIPE", "").piping_symbol;
    part.identifier = "PIPE";
    part.route = Route{};
    part.route->points.push_back(p1);
    part.route->end = p1;
    part.ports.push_back({"1", p1, {}, "", SizeOf(*e1), "", StyleRank::None, true});
    part.ports.push_back({"2", p2, {}, "", SizeOf(*e2), "", StyleRank::None, true});
    part.ports[0].decimals = e1->decimals;
    if (!bend) {
      part.ports[0].style = e1->end_text.empty() ? kNoEndStyle : tables_.EndStyleFor(e1->end_text);
      part.ports[0].rank = StyleRank::EndText;
    }
    if (const auto skey = std::find_if(r.lines.begin(), r.lines.end(), [](const auto& l) { return l.label == "SKEY"; });
        skey != r.lines.end() && !bend)
      Note(skey->line, "the module writes no SKEY line for a PIPE");
    open_run_ = static_cast<int>(model_.parts.size() - 1);
  }
  Part& pipe = model_.parts[static_cast<std::size_t>(open_run_)];
  Route& route = *pipe.route;
  route.decimals = std::min({route.decimals, e1->decimals, e2->decimals});
  if (bend) {
    const auto* centre = PointOf(r, PointKind::Centre);
    const Vec corner = centre ? At(*centre) : (p1 + p2) * 0.5;
    Route::BendLines lines{p1, p2, centre ? centre->decimals : kOwnDecimals, std::nullopt};
    const std::string radius_text = pcfread::AttributeValue(r, "BEND-RADIUS");
    char* end = nullptr;
    if (const double value = std::strtod(radius_text.c_str(), &end); end != radius_text.c_str()) lines.radius = value;
    // The corner and radius are worked out when the pipe's pieces are all read.
    route.points.push_back(corner);
    route.radii.push_back(0);
    route.bends.push_back(lines);
    if (r.keyword == "BEND-TEED") {
      if (const auto* b = PointOf(r, PointKind::Branch1)) {
        branches_.push_back({r.keyword, r.line, open_run_, static_cast<int>(route.points.size()), corner, At(*b),
                             SizeOf(*b), std::nullopt, kOwnDecimals, b->decimals});
        branches_.back().near = open_run_;
      }
    }
  } else {
    route.pieces_insulated.push_back(false);
  }
  route.end = p2;
  route.last_was_bend = bend;
  pipe.ports[1].at = p2;
  pipe.ports[1].decimals = e2->decimals;
  pipe.ports[1].size = SizeOf(*e2);
  pipe.ports[1].rank = StyleRank::None;
  pipe.ports[1].style.clear();
  if (!bend) {
    pipe.ports[1].style = e2->end_text.empty() ? kNoEndStyle : tables_.EndStyleFor(e2->end_text);
    pipe.ports[1].rank = StyleRank::EndText;
  }
  for (const auto* e : {e1, e2})
    if (!e->end_text.empty()) Note(e->line, kEndTextNote);
  if (bend) {
    // A bend's SKEY is the pipe's symbol and end style code; the run
    // classifies every pipe's bends as one symbol.
    const std::string skey = pcfread::AttributeValue(r, "SKEY");
    // (Its end style code two bytes in, where no character is cut there.)
    if (skey.size() == 4 && (static_cast<unsigned char>(skey[2]) & 0xC0) != 0x80 && pipe.style.empty())
      pipe.style = tables_.EndStyleFor(skey.substr(2));
    tables_.PipeBendSkey(r.keyword == "BEND-TEED", skey);
    route.teed_bends.push_back(r.keyword == "BEND-TEED");
  }
  Lines(pipe, r);
}

void Importer::BendPart(const Record& r, bool turns, std::optional<Vec> along) {
  const std::string name = pcfread::AttributeValue(r, "NAME");
  Part& part = NewPart(r, name.empty() ? pcfread::AttributeValue(r, "TAG") : name);
  part.type = "ORNPipingElbow";
  if (turns) {
    PortsFromPoints(part, r);
  } else {
    // No turn, or half a turn: a return bend, its ends facing away from its
    // two centres where it has them, else along the run.
    const auto* e1 = PointOf(r, PointKind::End, 0);
    const auto* e2 = PointOf(r, PointKind::End, 1);
    const auto* c1 = PointOf(r, PointKind::Centre, 0);
    const auto* c2 = PointOf(r, PointKind::Centre, 1);
    const Vec p1 = At(*e1), p2 = At(*e2);
    const Vec in = along.value_or(Unit(p2 - p1, {1, 0, 0}));
    const std::string angle = pcfread::AttributeValue(r, "ANGLE");
    // ANGLE in hundredths of a degree, or in degrees where it has a decimal point.
    const bool half = !angle.empty() && std::fabs(std::strtod(angle.c_str(), nullptr)) >
                                            (angle.find('.') == std::string::npos ? 9050.0 : 90.5);
    Vec d1 = in * -1.0, d2 = half ? in * -1.0 : in;
    if (c1 && c2) {
      d1 = Unit(p1 - At(*c1), d1);
      d2 = Unit(p2 - At(*c2), d2);
    }
    part.ports.push_back({"1", p1, d1, "", SizeOf(*e1), "", StyleRank::None, true});
    part.ports.push_back({"2", p2, d2, "", SizeOf(*e2), "", StyleRank::None, true});
    part.ports[0].decimals = e1->decimals;
    part.ports[1].decimals = e2->decimals;
  }
  Classify(part, r, turns ? "ANGLE_BEND" : "RETURN_BEND");
  Lines(part, r);
  Note(r.line, turns ? "a bend with no straight piece before it is a bend part of its own: the module writes it "
                       "without ANGLE and BEND-RADIUS"
                     : "a bend of no turn or half a turn is a return bend of its own: the module writes it with two "
                       "CENTRE-POINTs, without ANGLE and BEND-RADIUS");
}

void Importer::Support(const Record& r) {
  const auto* at_point = PointOf(r, PointKind::CoOrds);
  if (!at_point) at_point = PointOf(r, PointKind::End);
  if (!at_point) return Lost("SUPPORT record without CO-ORDS", r.line, "a support needs a position");
  const Vec at = At(*at_point);
  std::string tag = pcfread::AttributeValue(r, "TAG");
  if (tag.empty()) tag = pcfread::AttributeValue(r, "NAME");
  // A pipe writes the supports on its route right after its own records.
  const int pipe = LastPipe();
  bool on_pipe = pipe >= 0 && OnRoute(model_.parts[static_cast<std::size_t>(pipe)], at, at_point->decimals);
  for (std::size_t i = static_cast<std::size_t>(pipe + 1); on_pipe && i < model_.parts.size(); ++i)
    on_pipe = model_.parts[i].route_support;
  Part& part = NewPart(r, tag);
  part.support = true;
  part.type = "ORNPipeSupport";
  // A support written without a bore takes its pipe's: the module writes none without one.
  std::string size = at_point->size && *at_point->size > 0 ? SizeOf(*at_point) : "";
  if (size.empty() && pipe >= 0) {
    size = model_.parts[static_cast<std::size_t>(pipe)].ports.back().size;
    if (!size.empty()) Note(at_point->line, "a support written without a bore takes its pipe's: the module writes none without one");
  }
  part.ports.push_back({"1", at, {0, 0, -1}, "", size, "", StyleRank::None, false});
  part.ports[0].decimals = at_point->decimals;
  Classify(part, r);
  // A support on a pipe's route names its item code once (its reference's
  // id when it has none); a file of an earlier writer lists the reference's
  // id first and the item code after it.
  std::vector<std::string> codes;
  for (const auto& l : r.lines)
    if (l.label == "ITEM-CODE") codes.push_back(std::string(pcfread::TrimBlanks(l.value)));
  if (on_pipe && !codes.empty()) {
    part.route_support = true;
    if (codes.size() > 1) part.support_reference = codes[0];
    Lines(part, r, codes.size() > 1 ? 1 : 0);
    Part& carrier = model_.parts[static_cast<std::size_t>(pipe)];
    carrier.route->supports.push_back(at);
    carrier.route->support_decimals.push_back(at_point->decimals);
    carrier.route->support_ids.push_back(part.id);
  } else {
    Lines(part, r);
  }
}

void Importer::SetOn(const Record& r) {
  const auto* centre = PointOf(r, PointKind::Centre);
  const auto* branch = PointOf(r, PointKind::Branch1);
  if (!centre || !branch) return Lost(r.keyword + " record without its points", r.line, "no branch to place");
  std::optional<double> angle;
  if (const std::string a = pcfread::AttributeValue(r, "ANGLE"); !a.empty()) angle = std::strtod(a.c_str(), nullptr) / 100;
  tables_.SetOnSkey(r.keyword, pcfread::AttributeValue(r, "SKEY"));
  for (const auto& l : r.lines)
    if (l.label != "SKEY" && l.label != "ANGLE") Note(l.line, A(r.keyword) + " record is written with its branch pipe's lines");
  branches_.push_back({r.keyword, r.line, -1, -1, At(*centre), At(*branch), SizeOf(*branch), angle, centre->decimals,
                       branch->decimals, !pcfread::AttributeValue(r, "TAG").empty()});
  branches_.back().near = static_cast<int>(model_.parts.size());
}

namespace {

// The bend radius that gives tangent points `t1`, `t2` at `corner`; 0 for no turn.
double RadiusAt(Vec t1, Vec corner, Vec t2) {
  const Vec a = Unit(corner - t1, {}), b = Unit(t2 - corner, {});
  const double angle = std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
  return angle > 1e-6 && angle < M_PI - 1e-6 ? Length(corner - t1) / std::tan(angle / 2) : 0;
}

// Where the lines through `a` along `da` and through `b` along `db` meet,
// when they do within `tolerance`.
std::optional<Vec> Meeting(Vec a, Vec da, Vec b, Vec db, double tolerance) {
  const Vec u = Unit(da, {}), v = Unit(db, {});
  const double c = Dot(u, v), denominator = 1 - c * c;
  if (Length(u) < 0.5 || Length(v) < 0.5 || denominator < 1e-12) return std::nullopt;
  const Vec w = a - b;
  const double s = (c * Dot(v, w) - Dot(u, w)) / denominator, t = (Dot(v, w) - c * Dot(u, w)) / denominator;
  const Vec p = a + u * s, q = b + v * t;
  if (!Within(p, q, tolerance)) return std::nullopt;
  return (p + q) * 0.5;
}

}  // namespace

// A bend's corner is where the straight pieces before and after it meet,
// which their ends give to the file's full precision even where the
// CENTRE-POINT is written coarser; its radius is its BEND-RADIUS where that
// fits the tangent points (in millimetres or in the co-ordinates' unit), else
// what the tangent points give.
void Importer::RefineBends(Route& route) {
  for (std::size_t k = 0; k < route.bends.size(); ++k) {
    const Route::BendLines& bend = route.bends[k];
    Vec& corner = route.points[k + 1];
    const Vec before = k == 0 ? route.points.front() : route.bends[k - 1].t2;
    const Vec after = k + 1 < route.bends.size() ? route.bends[k + 1].t1 : route.end;
    const double fine = Tolerance(route.decimals, route.decimals);
    const Vec in = bend.t1 - before, out = after - bend.t2;
    if (Length(in) > 10 * fine && Length(out) > 10 * fine)
      if (const auto met = Meeting(bend.t1, in, bend.t2, out, 10 * fine);
          met && Within(*met, corner, Tolerance(bend.centre_decimals, route.decimals)))
        corner = *met;
    const double geometric = RadiusAt(bend.t1, corner, bend.t2);
    double radius = geometric;
    if (bend.radius && geometric > 0) {
      // The unit the lines are read in is the first that fits, kept for the rest.
      const double in_coords = *bend.radius * coords_scale_, in_mm = *bend.radius;
      const auto fits = [&](double r) { return std::fabs(r - geometric) <= 1e-3 * geometric + 10 * fine; };
      if (radius_in_coords_.value_or(true) && fits(in_coords)) {
        radius = in_coords;
        radius_in_coords_ = radius_in_coords_.value_or(coords_scale_ != 1.0);
      } else if (!radius_in_coords_.value_or(false) && fits(in_mm)) {
        radius = in_mm;
        radius_in_coords_ = radius_in_coords_.value_or(false);
      }
    } else if (bend.radius) {
      radius = *bend.radius * (radius_in_coords_.value_or(true) ? coords_scale_ : 1.0);
    }
    route.radii[k] = radius;
  }
}

void Importer::CloseRoutes() {
  for (Part& part : model_.parts) {
    if (!part.route) continue;
    Route& route = *part.route;
    RefineBends(route);
    route.points.push_back(route.end);
    // Supports sit at route points of their own.
    for (std::size_t s = 0; s < route.supports.size(); ++s) {
      const Vec at = route.supports[s];
      const double tolerance = Tolerance(route.decimals, route.support_decimals[s]);
      bool found = false;
      for (const Vec& p : route.points) found = found || Within(p, at, tolerance);
      if (found) continue;
      for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
        const Vec a = route.points[i], b = route.points[i + 1];
        const double len2 = Dot(b - a, b - a);
        const double t = len2 > 0 ? Dot(at - a, b - a) / len2 : -1;
        if (t > 0 && t < 1 && Within(a + (b - a) * t, at, tolerance)) {
          route.points.insert(route.points.begin() + static_cast<long>(i) + 1, at);
          // The straight point takes no bend.
          break;
        }
      }
    }
    // The pieces of a bent pipe carry no end style: the PCF said nothing of its ends.
    if (!route.radii.empty())
      for (Port& p : part.ports)
        if (p.style == kNoEndStyle) {
          p.style.clear();
          p.rank = StyleRank::None;
        }
    const std::size_t n = route.points.size();
    part.ports[0].at = route.points.front();
    part.ports[1].at = route.points.back();
    part.ports[0].dir = Unit(route.points[0] - route.points[1], {-1, 0, 0});
    part.ports[1].dir = Unit(route.points[n - 1] - route.points[n - 2], {1, 0, 0});
  }
}

// A part without length (a weld) faces along the line it joins: the nearest
// part before it, else after it, that ends there tells the way.
void Importer::OrientZeroLength() {
  const int n = static_cast<int>(model_.parts.size());
  for (int i = 0; i < n; ++i) {
    Part& part = model_.parts[static_cast<std::size_t>(i)];
    if (part.ports.size() != 2 || !Near(part.ports[0].at, part.ports[1].at, 1e-6)) continue;
    std::optional<Vec> flow;
    for (int d = 1; d < n && !flow; ++d)
      for (int j : {i - d, i + d}) {
        if (j < 0 || j >= n || flow) continue;
        for (const Port& p : model_.parts[static_cast<std::size_t>(j)].ports)
          if (!flow && Within(p.at, part.ports[0].at, Tolerance(p.decimals, part.ports[0].decimals)) &&
              Length(p.dir) > 0.5)
            flow = j < i ? p.dir : p.dir * -1.0;
      }
    const Vec f = flow.value_or(Vec{1, 0, 0});
    part.ports[0].dir = f * -1.0;
    part.ports[1].dir = f;
  }
}

void Importer::ResolveBranches() {
  // Each search starts where the branch's record stands: its pipes are written close by.
  auto header_of = [&](Vec at, int decimals, int not_this, int near) {
    return Nearest(near, [&](int i) {
      return i != not_this && OnRoute(model_.parts[static_cast<std::size_t>(i)], at, decimals);
    });
  };
  for (const PendingBranch& b : branches_) {
    if (b.keyword == "BEND-TEED") {
      // The pipe set onto the bend starts on the line from the branch point
      // along its own first leg.
      const int best = Nearest(b.near, [&](int i) {
        const Part& p = model_.parts[static_cast<std::size_t>(i)];
        if (!p.route || i == b.part || !p.ports[0].by_position) return false;
        const Vec start = p.route->points.front(), leg = Unit(p.route->points[1] - start, {});
        const Vec off = start - b.branch;
        const double tolerance = 2 * Tolerance(p.route->decimals, b.branch_decimals);
        return Length(Cross(off, leg)) <= tolerance && Dot(off, leg) >= -tolerance;
      });
      if (best < 0) {
        Lost("BEND-TEED branch point", b.line, "no pipe in the file starts on it");
        continue;
      }
      Part& branch = model_.parts[static_cast<std::size_t>(best)];
      branch.ports[0].by_position = false;
      model_.parts[static_cast<std::size_t>(b.part)].route->branches.push_back(
          {branch.id + ":1", b.branch, std::nullopt, std::nullopt, b.corner});
      continue;
    }
    if (b.keyword == "OLET" || b.keyword == "ELBOLET") {
      const int header = header_of(b.centre, b.centre_decimals, b.part, b.near);
      if (header < 0) {
        Lost(b.keyword + " header", b.line, "no pipe of the file runs through its CENTRE-POINT");
        model_.parts[static_cast<std::size_t>(b.part)].ports[0].by_position = true;
        continue;
      }
      Part& olet = model_.parts[static_cast<std::size_t>(b.part)];
      const Part& pipe = model_.parts[static_cast<std::size_t>(header)];
      olet.ports[0].size = pipe.ports[0].size;
      model_.parts[static_cast<std::size_t>(header)].route->branches.push_back(
          {olet.id + ":1", b.centre, std::nullopt, std::nullopt, std::nullopt});
      continue;
    }
    // TEE-SET-ON / TEE-STUB: the pipe that starts at the branch point, on the header through the centre.
    const int branch = Nearest(b.near, [&](int i) {
      const Part& p = model_.parts[static_cast<std::size_t>(i)];
      return p.route && p.ports[0].by_position &&
             Within(p.route->points.front(), b.branch, Tolerance(p.route->decimals, b.branch_decimals));
    });
    const int header = header_of(b.centre, b.centre_decimals, branch, b.near);
    if (branch < 0 || header < 0) {
      Lost(b.keyword + " record", b.line, "no branch pipe starts at its BRANCH1-POINT on a header of the file");
      continue;
    }
    Part& pipe = model_.parts[static_cast<std::size_t>(branch)];
    pipe.ports[0].by_position = false;
    Branch set_on{pipe.id + ":1", b.centre, b.angle, std::nullopt, std::nullopt};
    // The branch kind comes from the pipes' sections, which a PCF does not
    // give: a set-on's end stands on the header's outside, a stub's inside.
    const double height = Length(b.branch - b.centre);
    Part& header_pipe = model_.parts[static_cast<std::size_t>(header)];
    const bool stub = b.keyword == "TEE-STUB";
    if (stub) set_on.offset = height;
    const auto assume = [&](Part& p, const char* name, double value) {
      if (p.instance.count(name) || p.reference.count(name)) return;
      p.instance[name] = Number(value);
      Assumed(std::string(name) + " of a pipe with a " + b.keyword, b.line,
              "a PCF gives none; set so that the branch is a " + b.keyword + " again");
    };
    assume(header_pipe, "V_OutsideDiameter", stub ? 2 * height + 2 : 2 * height);
    assume(header_pipe, "V_WallThickness", stub ? 2 : 0);
    assume(pipe, "V_OutsideDiameter", stub ? 2 * height + 2 : 2 * height);
    assume(pipe, "V_WallThickness", stub ? 2 : 0);
    header_pipe.route->branches.push_back(set_on);
  }
}

// A support on a route writes its record with the pipe, but its materials
// item where it stands in the line: MATERIALS tells where to list it.
void Importer::PlaceRouteSupports() {
  // The new order as indices first, so that each part is moved once.
  std::vector<std::size_t> rest, supports, placed;
  rest.reserve(model_.parts.size());
  placed.reserve(model_.parts.size());
  for (std::size_t i = 0; i < model_.parts.size(); ++i) (model_.parts[i].route_support ? supports : rest).push_back(i);
  std::vector<bool> used(supports.size(), false);
  // The supports of each item code, first first.
  std::unordered_map<std::string, std::deque<std::size_t>> by_code;
  for (std::size_t s = 0; s < supports.size(); ++s) by_code[model_.parts[supports[s]].item_code].push_back(s);
  const auto code = [&](std::size_t next) -> const std::string& { return model_.parts[rest[next]].item_code; };
  std::size_t next = 0;
  for (const MaterialItem& item : materials_) {
    if (item.insulation) continue;
    while (next < rest.size() && code(next).empty()) placed.push_back(rest[next++]);
    if (next < rest.size() && code(next) == item.code) {
      placed.push_back(rest[next++]);
      continue;
    }
    if (const auto it = by_code.find(item.code); it != by_code.end() && !it->second.empty()) {
      const std::size_t s = it->second.front();
      it->second.pop_front();
      used[s] = true;
      placed.push_back(supports[s]);
    }
  }
  while (next < rest.size()) placed.push_back(rest[next++]);
  for (std::size_t s = 0; s < supports.size(); ++s)
    if (!used[s]) placed.push_back(supports[s]);
  bool moved = false;
  for (std::size_t i = 0; i < placed.size() && !moved; ++i) moved = placed[i] != i;
  if (!moved) return;
  std::vector<Part> parts;
  parts.reserve(model_.parts.size());
  for (const std::size_t i : placed) parts.push_back(std::move(model_.parts[i]));
  model_.parts = std::move(parts);
}

}  // namespace pcfimport
