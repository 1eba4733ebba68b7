// Disconnected ends: consecutive run components checked pair by pair; only
// when a pair does not meet is the pipeline's whole web of meeting points
// built, to see whether something else joins them.
#include "pcfread/pcf_connect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>

#include "pcfread/pcf_check.h"
#include "pcfread/pcf_units.h"

namespace pcfread {
namespace {

// A point where a component joins another, and how far beyond the
// tolerance it reaches (a teed bend's branch, which lies on its axis).
struct Joint {
  Point3 at;
  double reach = 0;
};

struct Node {
  const Record* record = nullptr;
  std::vector<Joint> joints;  // END-POINTs, then BRANCH1- and BRANCH2-POINTs
  std::vector<Point3> ends;
  bool set_on = false;
  Point3 centre;
};

double Distance(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

double DistanceToSegment(const Point3& p, const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double length2 = dx * dx + dy * dy + dz * dz;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy, a.z + t * dz});
}

// The distance of the nearest pair of joints of `a` and `b`; less their
// reaches when `reached`.
double Nearest(const Node& a, const Node& b, bool reached) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const Joint& p : a.joints)
    for (const Joint& q : b.joints)
      nearest = std::min(nearest, Distance(p.at, q.at) - (reached ? p.reach + q.reach : 0));
  return nearest;
}

class Pieces {
 public:
  explicit Pieces(std::size_t n) : parent_(n), size_(n, 1) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  // The smaller piece goes under the larger, so that a run joined end to
  // end stays a shallow tree rather than a chain as long as the run.
  void Join(std::size_t a, std::size_t b) {
    a = Find(a), b = Find(b);
    if (a == b) return;
    if (size_[a] > size_[b]) std::swap(a, b);
    parent_[a] = b;
    size_[b] += size_[a];
  }

 private:
  std::vector<std::size_t> parent_, size_;
};

struct CellKey {
  std::int64_t x, y, z;
  bool operator==(const CellKey&) const = default;
};
struct CellHash {
  // Cells in a row along an axis must not share buckets: each co-ordinate
  // is mixed in turn (the finaliser of splitmix64).
  std::size_t operator()(const CellKey& k) const {
    std::uint64_t h = 0;
    for (const std::int64_t v : {k.x, k.y, k.z}) {
      h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
      h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
      h ^= h >> 31;
    }
    return static_cast<std::size_t>(h);
  }
};

// Space cut into cubes of one size. Their corners are set off round
// numbers, where the points of PCFs gather, so that few points lie on a
// cube's face.
class CellGrid {
 public:
  explicit CellGrid(double size) : size_(size) {}
  double Size() const { return size_; }
  // Clamped, for a bore absurd enough to reach past any cell.
  std::int64_t Index(double v) const {
    constexpr double kFar = 1e18;
    const double q = std::floor(v / size_ + 0.382);
    return static_cast<std::int64_t>(q > kFar ? kFar : q < -kFar ? -kFar : q);
  }
  CellKey Of(const Point3& p) const { return {Index(p.x), Index(p.y), Index(p.z)}; }
  // The cells of the box from `low` to `high` widened by `margin`.
  double Count(const Point3& low, const Point3& high, double margin) const {
    const CellKey a = Of({low.x - margin, low.y - margin, low.z - margin});
    const CellKey b = Of({high.x + margin, high.y + margin, high.z + margin});
    return static_cast<double>(b.x - a.x + 1) * static_cast<double>(b.y - a.y + 1) * static_cast<double>(b.z - a.z + 1);
  }
  template <typename F>
  void Visit(const Point3& low, const Point3& high, double margin, F&& visit) const {
    const CellKey a = Of({low.x - margin, low.y - margin, low.z - margin});
    const CellKey b = Of({high.x + margin, high.y + margin, high.z + margin});
    for (std::int64_t x = a.x; x <= b.x; ++x)
      for (std::int64_t y = a.y; y <= b.y; ++y)
        for (std::int64_t z = a.z; z <= b.z; ++z) visit(CellKey{x, y, z});
  }

 private:
  double size_;
};

// Items filed by cell as they come: an open-addressing table of a
// power-of-two size holds the latest item of each cell, the items of a cell
// are linked through one array and each item keeps its cell. No allocation
// per cell, a slot of four bytes (at a million components the table still
// fits the caches), and filed in file order each item finds the points just
// before it, which meet it most often, still cached.
class CellLists {
 public:
  explicit CellLists(std::size_t most_items) {
    std::size_t size = 16;
    while (size < 2 * most_items) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, kEnd);
    next_.reserve(most_items);
    keys_.reserve(most_items);
  }

  std::size_t Items() const { return keys_.size(); }

  // Files the next item (numbered from 0 in the order filed) under `key`.
  void Add(const CellKey& key) {
    std::uint32_t& head = slots_[Probe(key)];
    next_.push_back(head);
    head = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(key);
  }

  // Calls `visit` with each item filed under the cell, the latest first.
  template <typename F>
  void ForEach(const CellKey& key, F&& visit) const {
    for (std::uint32_t i = slots_[Probe(key)]; i != kEnd; i = next_[i]) visit(i);
  }

 private:
  static constexpr std::uint32_t kEnd = std::numeric_limits<std::uint32_t>::max();

  // The slot of `key`, or the free one where it would go.
  std::size_t Probe(const CellKey& key) const {
    std::size_t s = CellHash{}(key) & mask_;
    while (slots_[s] != kEnd && !(keys_[slots_[s]] == key)) s = (s + 1) & mask_;
    return s;
  }

  std::vector<std::uint32_t> slots_;  // the latest item of a cell, or kEnd
  std::vector<std::uint32_t> next_;   // the item filed before it under its cell
  std::vector<CellKey> keys_;         // its cell
  std::size_t mask_ = 0;
};

class Pipeline {
 public:
  Pipeline(double tolerance, double bore_in_coords) : tolerance_(tolerance), bore_in_coords_(bore_in_coords) {}

  // `r` in file order; a damaged record, or one with END-POINTs its kind
  // does not have, ends the run.
  void Add(const Record& r, bool damaged) {
    if (IsEndConnection(r.keyword) && !damaged) {
      for (const PointLine& p : r.points)
        if (p.kind == PointKind::CoOrds) outside_.push_back(p.at);
      return;
    }
    if (r.kind != RecordKind::Component && !damaged) return;
    // Ends that are not where its kind has them may be anything.
    if (damaged || !EndPointsFit(r)) {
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
      bore = std::max(bore, p.size.value_or(0));
    }
    const bool teed_bend = r.keyword == "BEND-TEED" || r.keyword == "ELBOW-TEED";
    const auto centre =
        std::find_if(r.points.begin(), r.points.end(), [](auto& p) { return p.kind == PointKind::Centre; });
    for (const PointLine& p : r.points)
      if (p.kind == PointKind::Branch1 || p.kind == PointKind::Branch2)
        node.joints.push_back({p.at, teed_bend ? bore * bore_in_coords_ : 0});
    if (!node.ends.empty()) {
      sequence_.push_back(nodes_.size());
    } else if (centre != r.points.end() && node.joints.size() > 0) {
      node.set_on = true;
      node.centre = centre->at;
    } else {
      return;
    }
    nodes_.push_back(std::move(node));
  }

  void Check(const std::string& file, const std::string& unit, std::vector<PcfError>& problems) {
    std::vector<std::size_t> apart;  // positions in sequence_ of components not meeting the one before
    for (std::size_t i = 1; i < sequence_.size(); ++i) {
      const std::size_t a = sequence_[i - 1], b = sequence_[i];
      if (a != kBreak && b != kBreak && Nearest(nodes_[a], nodes_[b], true) > tolerance_) apart.push_back(i);
    }
    if (apart.empty()) return;
    Pieces pieces = Join();
    // A component off on its own is named once: the next one, joined to
    // what came before it, is not.
    // Pieces are named by a node of theirs: a flag per node, not a set.
    std::vector<bool> before(nodes_.size() + 1, false);
    auto next = apart.begin();
    for (std::size_t i = 0; i < sequence_.size(); ++i) {
      const std::size_t b = sequence_[i];
      if (b == kBreak) continue;
      const std::size_t piece = pieces.Find(b);
      if (next != apart.end() && *next == i) {
        ++next;
        if (!before[piece]) Report(sequence_[i - 1], b, file, unit, problems);
      }
      before[piece] = true;
    }
  }

 private:
  static constexpr std::size_t kBreak = std::numeric_limits<std::size_t>::max();

  void Report(std::size_t a, std::size_t b, const std::string& file, const std::string& unit,
              std::vector<PcfError>& problems) const {
    const Record& before = *nodes_[a].record;
    const Record& r = *nodes_[b].record;
    problems.push_back({file, r.line,
                        r.keyword + " does not meet the " + before.keyword + " of line " + std::to_string(before.line) +
                            " before it: nearest ends " + FormatLength(Nearest(nodes_[a], nodes_[b], false)) + " " +
                            unit + " apart, tolerance " + FormatLength(tolerance_) + " " + unit +
                            "; nor is it joined to any component before it"});
  }

  static bool IsEndConnection(const std::string& keyword) {
    return keyword == "END-CONNECTION-PIPELINE" || keyword == "END-CONNECTION-EQUIPMENT";
  }

  // Every node joined to every other it meets; the piping beyond the end
  // connections is one more node, the last.
  Pieces Join() const {
    const std::size_t beyond = nodes_.size();
    Pieces pieces(nodes_.size() + 1);
    // Cells a few tolerances wide: most points' tolerance lies in one cell.
    const CellGrid cells(std::max(64 * tolerance_, 1e-3));
    // The piping beyond first, so that every joint after it finds it.
    using Entry = std::pair<std::size_t, Joint>;
    std::vector<Entry> entries;
    for (const Point3& at : outside_) entries.emplace_back(beyond, Joint{at, 0});
    for (std::size_t n = 0; n < nodes_.size(); ++n)
      for (const Joint& j : nodes_[n].joints) entries.emplace_back(n, j);
    // Each joint meets those filed before it, then is filed itself: each
    // pair is found once, by the later of the two.
    CellLists grid(entries.size());
    double reach_so_far = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const auto& [n, j] = entries[e];
      const CellKey key = cells.Of(j.at);
      const auto file = [&] { grid.Add(key); };
      if (n == beyond) {
        file();
        continue;
      }
      const auto meet = [&, n = n, &j = j](const Entry& other) {
        if (other.first != n && Distance(j.at, other.second.at) - j.reach - other.second.reach <= tolerance_)
          pieces.Join(n, other.first);
      };
      // A pair with a reaching joint is found however far its reach: every
      // joint before this one reaches at most `reach_so_far`.
      reach_so_far = std::max(reach_so_far, j.reach);
      const double r = tolerance_ + j.reach + reach_so_far;
      // A teed bend's branch reaches far: past so many cells, every point is nearer.
      if (cells.Count(j.at, j.at, r) > static_cast<double>(e)) {
        for (std::size_t other = 0; other < e; ++other) meet(entries[other]);
      } else {
        cells.Visit(j.at, j.at, r, [&](const CellKey& cell) {
          grid.ForEach(cell, [&](std::uint32_t i) { meet(entries[i]); });
        });
      }
      file();
    }
    JoinSetOns(pieces);
    return pieces;
  }

  // Each set-on to the first run component its centre lies on. The runs are
  // filed by cell, each in a grid of cells at least as long as it is (cell
  // sizes double from grid to grid), where the run and its tolerance cover
  // at most three cells a side; each set-on then looks in one cell of each
  // grid. No run, however long, costs more than 27 filings, so the work
  // grows with the components there are, not with their lengths.
  void JoinSetOns(Pieces& pieces) const {
    std::vector<std::size_t> runs, set_ons;
    for (std::size_t n = 0; n < nodes_.size(); ++n) {
      if (nodes_[n].set_on) set_ons.push_back(n);
      if (nodes_[n].ends.size() >= 2) runs.push_back(n);
    }
    if (set_ons.empty() || runs.empty()) return;
    constexpr int kGrids = 64;  // room to spare: 1e-3 doubled 60 times reaches past 1e15
    const double smallest = std::max(4 * tolerance_, 1e-3);
    std::vector<CellGrid> grids;
    for (int g = 0; g < kGrids; ++g) grids.emplace_back(std::ldexp(smallest, g));
    struct Box {
      int grid;
      Point3 low, high;
    };
    std::vector<Box> boxes;
    std::vector<std::size_t> filings(kGrids, 0);
    for (const std::size_t run : runs) {
      const Point3 &a = nodes_[run].ends[0], &b = nodes_[run].ends[1];
      const double length = Distance(a, b);
      int g = 0;
      while (g + 1 < kGrids && grids[static_cast<std::size_t>(g)].Size() < length) ++g;
      Box box{g, {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
              {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
      filings[static_cast<std::size_t>(g)] +=
          static_cast<std::size_t>(grids[static_cast<std::size_t>(g)].Count(box.low, box.high, tolerance_));
      boxes.push_back(box);
    }
    std::vector<std::unique_ptr<CellLists>> filed(kGrids);
    std::vector<std::vector<std::size_t>> run_of(kGrids);  // by the number filed: the position in `runs`
    for (std::size_t g = 0; g < filed.size(); ++g)
      if (filings[g] > 0) filed[g] = std::make_unique<CellLists>(filings[g]);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto g = static_cast<std::size_t>(boxes[r].grid);
      grids[g].Visit(boxes[r].low, boxes[r].high, tolerance_, [&](const CellKey& key) {
        filed[g]->Add(key);
        run_of[g].push_back(r);
      });
    }
    for (const std::size_t s : set_ons) {
      std::size_t first = runs.size();
      for (std::size_t g = 0; g < filed.size(); ++g) {
        if (!filed[g]) continue;
        filed[g]->ForEach(grids[g].Of(nodes_[s].centre), [&](std::uint32_t i) {
          const std::size_t r = run_of[g][i];
          if (r < first && DistanceToSegment(nodes_[s].centre, nodes_[runs[r]].ends[0], nodes_[runs[r]].ends[1]) <=
                               tolerance_)
            first = r;
        });
      }
      if (first < runs.size()) pieces.Join(s, runs[first]);
    }
  }

  double tolerance_, bore_in_coords_;
  std::vector<Node> nodes_;
  std::vector<Point3> outside_;        // CO-ORDS of END-CONNECTION- records
  std::vector<std::size_t> sequence_;  // run components in file order, kBreak for a damaged record
};

double BoreInCoords(const PcfDocument& doc) {
  const auto bore = MillimetresPerUnit("UNITS-BORE", doc.bore_unit);
  const auto coords = MillimetresPerUnit("UNITS-CO-ORDS", doc.coords_unit);
  return bore && coords ? *bore / *coords : 1.0;
}

}  // namespace

std::vector<PcfError> CheckEndsMeet(const PcfDocument& doc, const std::string& file, double tolerance,
                                    const std::string& unit, const std::set<std::size_t>& damaged) {
  std::vector<PcfError> problems;
  const double bore_in_coords = BoreInCoords(doc);
  Pipeline pipeline(tolerance, bore_in_coords);
  for (std::size_t i = 0; i < doc.records.size(); ++i) {
    const Record& r = doc.records[i];
    if (r.keyword == "PIPELINE-REFERENCE" || r.keyword == "MATERIALS") {
      pipeline.Check(file, unit, problems);
      pipeline = Pipeline(tolerance, bore_in_coords);
    }
    pipeline.Add(r, damaged.count(i) > 0);
  }
  pipeline.Check(file, unit, problems);
  return problems;
}

std::string FormatLength(double value) {
  char buffer[400];  // room for any double in fixed notation
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "?";
  std::string text(buffer, end);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  // Too small for four decimals, but not nothing; or too large to read.
  if ((text == "0" && value != 0) || std::fabs(value) >= 1e12) {
    const auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
    if (general.ec == std::errc()) text.assign(buffer, general.ptr);
  }
  return text;
}

}  // namespace pcfread
