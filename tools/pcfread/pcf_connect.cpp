// Disconnected ends: consecutive run components checked pair by pair; only
// when a pair does not meet is the pipeline's whole web of meeting points
// built, to see whether something else joins them.
#include "pcf_connect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "pcf_check.h"
#include "pcf_units.h"

namespace pcfread {
namespace {

// A point where a component joins another, and how far beyond the
// tolerance it reaches (a teed bend's branch, which lies on its axis).
struct Joint {
  Point3 at;
  double reach = 0;
};

struct Node {
  // Borrowed from the document's records, which must stay in place until Check has run.
  const Record* record = nullptr;
  std::vector<Joint> joints;  // END-POINTs, then BRANCH1- and BRANCH2-POINTs
  std::vector<Point3> ends;
  // Set for a component that has no END-POINTs but a centre and a branch; `centre` is filled in
  // only then.
  bool set_on = false;
  Point3 centre;
};

double Distance(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

double DistanceToSegment(const Point3& p, const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double length2 = dx * dx + dy * dy + dz * dz;
  // The projection of p on the line as a fraction of its length; a segment of no length gives 0,
  // so the distance is taken to a. With a at 0, b at 100 along x and p at (120, 5, 0), t is 1.2,
  // clamped to 1, and the distance is about 20.6.
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy, a.z + t * dz});
}

// The distance of the nearest pair of joints of `a` and `b`; less their
// reaches when `reached`.
double Nearest(const Node& a, const Node& b, bool reached) {
  // Stays infinite when either node has no joints. With reaches taken off the result can be
  // negative, which still counts as meeting.
  double nearest = std::numeric_limits<double>::infinity();
  for (const Joint& p : a.joints)
    for (const Joint& q : b.joints)
      nearest = std::min(nearest, Distance(p.at, q.at) - (reached ? p.reach + q.reach : 0));
  return nearest;
}

// Disjoint sets over node indexes: two nodes are connected exactly when Find gives the same root
// for both.
class Pieces {
 public:
  explicit Pieces(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
  // Each step points i at its grandparent, which shortens the chain for later calls; this is why
  // Find changes parent_ and cannot be const.
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<std::size_t> parent_;
};

struct CellKey {
  std::int64_t x, y, z;
  bool operator==(const CellKey&) const = default;
};
// Different cells may share a hash value; CellKey's operator== keeps them apart in the map.
struct CellHash {
  std::size_t operator()(const CellKey& k) const {
    return static_cast<std::size_t>(k.x * 73856093) ^ static_cast<std::size_t>(k.y * 19349663) ^
           static_cast<std::size_t>(k.z * 83492791);
  }
};

// Gathers one pipeline through Add, then Check is called once at its end. nodes_ holds whatever
// can join, while sequence_ holds indexes into it for the components that must follow on from each
// other.
class Pipeline {
 public:
  Pipeline(double tolerance, double bore_in_coords) : tolerance_(tolerance), bore_in_coords_(bore_in_coords) {}

  // `r` in file order; a damaged record, or one with END-POINTs its kind
  // does not have, ends the run.
  void Add(const Record& r, bool damaged) {
    // End connections do not enter the sequence, so the components on either side of one are still
    // compared with each other.
    if (IsEndConnection(r.keyword) && !damaged) {
      for (const PointLine& p : r.points)
        if (p.kind == PointKind::CoOrds) outside_.push_back(p.at);
      return;
    }
    // Other undamaged records are skipped without a break, leaving the components around them
    // neighbours in the run.
    if (r.kind != RecordKind::Component && !damaged) return;
    // Ends that are not where its kind has them may be anything.
    if (damaged || !EndPointsFit(r)) {
      // The mark keeps the components before and after it from being compared as if they were
      // adjacent.
      sequence_.push_back(kBreak);
      return;
    }
    Node node;
    node.record = &r;
    double bore = 0;
    for (const PointLine& p : r.points) {
      if (p.kind != PointKind::End) continue;
      node.ends.push_back(p.at);
      node.joints.push_back({p.at, 0});
      // The largest end bore, with a missing size counted as 0. It must be complete before the
      // branches are added, as it sets their reach.
      bore = std::max(bore, p.size.value_or(0));
    }
    const bool teed_bend = r.keyword == "BEND-TEED" || r.keyword == "ELBOW-TEED";
    const auto centre =
        std::find_if(r.points.begin(), r.points.end(), [](auto& p) { return p.kind == PointKind::Centre; });
    // A teed bend's reach is its bore in coordinate units: bore 4 in a unit of 25.4 mm, with
    // coordinates in mm, reaches 101.6. Other branches reach nothing.
    for (const PointLine& p : r.points)
      if (p.kind == PointKind::Branch1 || p.kind == PointKind::Branch2)
        node.joints.push_back({p.at, teed_bend ? bore * bore_in_coords_ : 0});
    if (!node.ends.empty()) {
      // The index this node gets from the push_back below, so the two must stay in step.
      sequence_.push_back(nodes_.size());
    } else if (centre != r.points.end() && node.joints.size() > 0) {
      // Set-on parts join the web but stay out of the sequence, since the run passes by them.
      node.set_on = true;
      node.centre = centre->at;
    } else {
      return;
    }
    nodes_.push_back(std::move(node));
  }

  void Check(const std::string& file, const std::string& unit, std::vector<PcfError>& problems) {
    std::vector<std::pair<std::size_t, std::size_t>> apart;
    for (std::size_t i = 1; i < sequence_.size(); ++i) {
      const std::size_t a = sequence_[i - 1], b = sequence_[i];
      // Only neighbours are measured here, so a pipeline whose parts meet in file order never pays
      // for the web. A gap equal to the tolerance still meets.
      if (a != kBreak && b != kBreak && Nearest(nodes_[a], nodes_[b], true) > tolerance_) apart.emplace_back(a, b);
    }
    if (apart.empty()) return;
    Pieces pieces = Join();
    for (const auto& [a, b] : apart) {
      // The pair may be apart in the file yet linked through other components, as where the
      // listing jumps from the end of a branch back to the main run.
      if (pieces.Find(a) == pieces.Find(b)) continue;
      const Record& before = *nodes_[a].record;
      const Record& r = *nodes_[b].record;
      // The message gives the plain distance, without the reach that the test above allowed for.
      problems.push_back({file, r.line,
                          r.keyword + " does not meet the " + before.keyword + " of line " +
                              std::to_string(before.line) + " before it: nearest ends " +
                              FormatLength(Nearest(nodes_[a], nodes_[b], false)) + " " + unit + " apart, tolerance " +
                              FormatLength(tolerance_) + " " + unit + "; nothing else in the pipeline joins them"});
    }
  }

 private:
  // The largest index, which no real node can have.
  static constexpr std::size_t kBreak = std::numeric_limits<std::size_t>::max();

  static bool IsEndConnection(const std::string& keyword) {
    return keyword == "END-CONNECTION-PIPELINE" || keyword == "END-CONNECTION-EQUIPMENT";
  }

  // Every node joined to every other it meets; the piping beyond the end
  // connections is one more node, the last.
  Pieces Join() const {
    const std::size_t beyond = nodes_.size();
    Pieces pieces(nodes_.size() + 1);
    // A cell no smaller than the tolerance puts two meeting points in the same or adjoining cells.
    // The lower limit keeps a tolerance of 0 from dividing by zero.
    const double cell = std::max(tolerance_, 1e-3);
    // floor, not truncation, keeps cells even across zero: with a cell of 1, -0.5 falls in cell -1
    // and 0.5 in cell 0.
    const auto key = [cell](const Point3& p) {
      return CellKey{static_cast<std::int64_t>(std::floor(p.x / cell)),
                     static_cast<std::int64_t>(std::floor(p.y / cell)),
                     static_cast<std::int64_t>(std::floor(p.z / cell))};
    };
    std::unordered_map<CellKey, std::vector<std::pair<std::size_t, Point3>>, CellHash> grid;
    std::vector<std::pair<std::size_t, Joint>> reaching;
    for (std::size_t n = 0; n < nodes_.size(); ++n)
      for (const Joint& j : nodes_[n].joints) {
        if (j.reach > 0) reaching.emplace_back(n, j);
        // The grid is filled completely before the search below, so the order of nodes does not
        // matter.
        grid[key(j.at)].emplace_back(n, j.at);
      }
    for (const Point3& at : outside_) grid[key(at)].emplace_back(beyond, at);
    for (std::size_t n = 0; n < nodes_.size(); ++n)
      for (const Joint& j : nodes_[n].joints) {
        const CellKey k = key(j.at);
        // Searches the cell and its 26 neighbours. With a tolerance of 1, points at 0.9 and 1.1
        // lie in cells 0 and 1 and are found through dx = 1.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
          for (std::int64_t dy = -1; dy <= 1; ++dy)
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
              const auto it = grid.find({k.x + dx, k.y + dy, k.z + dz});
              if (it == grid.end()) continue;
              for (const auto& [other, at] : it->second)
                if (other != n && Distance(j.at, at) <= tolerance_) pieces.Join(n, other);
            }
      }
    // Few in any pipeline: met the long way.
    for (const auto& [n, j] : reaching)
      for (std::size_t other = 0; other < nodes_.size(); ++other)
        for (const Joint& q : nodes_[other].joints)
          if (other != n && Distance(j.at, q.at) - j.reach - q.reach <= tolerance_) pieces.Join(n, other);
    // A set-on part touches its header between the ends, where no joint lies, so its centre is
    // measured against the line between the header's first two ends. The first header that fits is
    // enough.
    for (std::size_t s = 0; s < nodes_.size(); ++s) {
      if (!nodes_[s].set_on) continue;
      for (std::size_t h = 0; h < nodes_.size(); ++h) {
        const Node& header = nodes_[h];
        if (header.ends.size() >= 2 &&
            DistanceToSegment(nodes_[s].centre, header.ends[0], header.ends[1]) <= tolerance_) {
          pieces.Join(s, h);
          break;
        }
      }
    }
    return pieces;
  }

  double tolerance_, bore_in_coords_;
  std::vector<Node> nodes_;
  std::vector<Point3> outside_;        // CO-ORDS of END-CONNECTION- records
  std::vector<std::size_t> sequence_;  // run components in file order, kBreak for a damaged record
};

double BoreInCoords(const PcfDocument& doc) {
  const auto bore = MillimetresPerUnit("UNITS-BORE", doc.bore_unit);
  const auto coords = MillimetresPerUnit("UNITS-CO-ORDS", doc.coords_unit);
  // When either unit is not known, bores are taken to be in the coordinates' unit.
  return bore && coords ? *bore / *coords : 1.0;
}

}  // namespace

// `damaged` holds indexes into doc.records, not line numbers.
std::vector<PcfError> CheckEndsMeet(const PcfDocument& doc, const std::string& file, double tolerance,
                                    const std::string& unit, const std::set<std::size_t>& damaged) {
  std::vector<PcfError> problems;
  const double bore_in_coords = BoreInCoords(doc);
  Pipeline pipeline(tolerance, bore_in_coords);
  for (std::size_t i = 0; i < doc.records.size(); ++i) {
    const Record& r = doc.records[i];
    // Either keyword closes the pipeline so far. Starting afresh keeps components of different
    // pipelines from being compared or joined.
    if (r.keyword == "PIPELINE-REFERENCE" || r.keyword == "MATERIALS") {
      pipeline.Check(file, unit, problems);
      pipeline = Pipeline(tolerance, bore_in_coords);
    }
    pipeline.Add(r, damaged.count(i) > 0);
  }
  // The last pipeline may have no closing record after it; after MATERIALS this call normally
  // finds nothing to compare.
  pipeline.Check(file, unit, problems);
  return problems;
}

// Four decimals with trailing zeros dropped: 2.5 gives "2.5", 100 gives "100", and -0.00001 goes
// from "-0.0000" to "-0" and ends as "0".
std::string FormatLength(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  // A number too long for the buffer gives "?" instead of cut-off digits.
  if (ec != std::errc()) return "?";
  std::string text(buffer, end);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

}  // namespace pcfread
