// Where the imported parts meet, and the end style of each end from the best
// evidence the PCF gives.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>

#include "pcfimport/import_data.h"

namespace pcfimport {
namespace {

bool Free(const Port& p) { return p.by_position && p.peer_part < 0; }

void Link(ImportedModel& m, int a, int pa, int b, int pb) {
  Port& x = m.parts[static_cast<std::size_t>(a)].ports[static_cast<std::size_t>(pa)];
  Port& y = m.parts[static_cast<std::size_t>(b)].ports[static_cast<std::size_t>(pb)];
  x.peer_part = b;
  x.peer_port = pb;
  y.peer_part = a;
  y.peer_port = pa;
  // The later part names the earlier one, as a line is written along its flow.
  Port& later = a > b ? x : y;
  const Part& earlier = m.parts[static_cast<std::size_t>(a > b ? b : a)];
  later.connected = earlier.id + ":" + earlier.ports[static_cast<std::size_t>(a > b ? pb : pa)].name;
  // Ends that meet stand at one point, the one the finer line gives: the
  // run finds a joint's weld and message where both ends are.
  if (x.decimals == y.decimals) return;
  const bool x_coarse = x.decimals < y.decimals;
  Port& coarse = x_coarse ? x : y;
  const Port& fine = x_coarse ? y : x;
  Part& owner = m.parts[static_cast<std::size_t>(x_coarse ? a : b)];
  if (owner.route) {
    Route& r = *owner.route;
    for (Vec* p : {&r.points.front(), &r.points.back()})
      if (Near(*p, coarse.at, 1e-9)) *p = fine.at;
  }
  coarse.at = fine.at;
  coarse.decimals = fine.decimals;
}

void SetStyle(Port& p, const std::string& style, StyleRank rank) {
  if (style.empty() || static_cast<int>(rank) >= static_cast<int>(p.rank)) return;
  p.style = style;
  p.rank = rank;
}


int Coarsest(const ImportedModel& m) {
  int decimals = kOwnDecimals;
  for (const Part& part : m.parts)
    for (const Port& p : part.ports) decimals = std::min(decimals, p.decimals);
  for (const JointMark& mark : m.marks) decimals = std::min(decimals, mark.decimals);
  return decimals;
}

// The parts' ports by where they are, so that finding the ends at a point
// does not visit each part in turn. Flat: the ports sorted by cell, and an
// open-addressed table of the cells, so that a look-up touches a few cache
// lines however many ports the file has.
class PortIndex {
 public:
  // A cell at least as wide as the coarsest points' reach (points that meet
  // are in the same or neighbouring cells), and a millimetre at least, so
  // that most look-ups stay in one cell.
  explicit PortIndex(const ImportedModel& m)
      : coarsest_(pcfimport::Coarsest(m)), reach_(m.Tolerance(coarsest_, coarsest_)), cell_(std::max({2 * reach_, 1.0, 1e-6})) {
    std::size_t ports = 0;
    for (const Part& part : m.parts) ports += part.ports.size();
    std::vector<std::pair<Cell, PortRef>> entries;
    entries.reserve(ports);
    for (std::size_t i = 0; i < m.parts.size(); ++i)
      for (std::size_t k = 0; k < m.parts[i].ports.size(); ++k)
        entries.push_back({Key(m.parts[i].ports[k].at), {static_cast<int>(i), static_cast<int>(k)}});
    // By cell, and in part order within one.
    std::sort(entries.begin(), entries.end());
    std::size_t cells = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) cells += e == 0 || entries[e].first != entries[e - 1].first;
    // At most two thirds full.
    std::size_t capacity = 16;
    while (capacity * 2 < cells * 3) capacity *= 2;
    slots_.assign(capacity, Slot{});
    ports_.reserve(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
      Slot& slot = slots_[Probe(entries[e].first)];
      if (!slot.used) slot = Slot{entries[e].first, static_cast<std::uint32_t>(e), 0, true};
      slot.end = static_cast<std::uint32_t>(e + 1);
      ports_.push_back(entries[e].second);
    }
  }

  // The ports in the cells that points within the coarsest reach of `at`
  // fall in, in part order; `found` is reused.
  const std::vector<PortRef>& Around(Vec at, std::vector<PortRef>& found) const { return Around(at, found, reach_); }
  // The same for points within `reach`.
  const std::vector<PortRef>& Around(Vec at, std::vector<PortRef>& found, double reach) const {
    found.clear();
    // A little past the reach: a point that meets `at` is never left out by rounding.
    const double r = reach * (1 + 1e-6) + 1e-9;
    // A reach of more cells than there are ports (an equipment end coarser
    // than every port) reads every port instead.
    double span = 1;
    for (const double v : {at.x, at.y, at.z}) span *= std::floor((v + r) / cell_) - std::floor((v - r) / cell_) + 1;
    if (!(span <= static_cast<double>(ports_.size()))) {
      found = ports_;
      std::sort(found.begin(), found.end());
      return found;
    }
    const Cell low = Key({at.x - r, at.y - r, at.z - r}), high = Key({at.x + r, at.y + r, at.z + r});
    int cells = 0;
    for (long long x = low[0]; x <= high[0]; ++x)
      for (long long y = low[1]; y <= high[1]; ++y)
        for (long long z = low[2]; z <= high[2]; ++z) {
          const Slot& slot = slots_[Probe({x, y, z})];
          if (!slot.used) continue;
          found.insert(found.end(), ports_.begin() + slot.begin, ports_.begin() + slot.end);
          ++cells;
        }
    if (cells > 1) std::sort(found.begin(), found.end());
    return found;
  }

  // The fewest decimals of the points indexed and the marks.
  int Coarsest() const { return coarsest_; }

 private:
  using Cell = std::array<long long, 3>;
  struct Slot {
    Cell cell{};
    std::uint32_t begin = 0, end = 0;
    bool used = false;
  };
  Cell Key(Vec v) const {
    return {static_cast<long long>(std::floor(v.x / cell_)), static_cast<long long>(std::floor(v.y / cell_)),
            static_cast<long long>(std::floor(v.z / cell_))};
  }
  static std::uint64_t Hash(const Cell& c) {
    // splitmix64 over the three cell numbers.
    std::uint64_t h = 0;
    for (long long v : c) {
      h += 0x9e3779b97f4a7c15ull ^ static_cast<std::uint64_t>(v);
      h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
      h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
      h ^= h >> 31;
    }
    return h;
  }
  // The cell's slot, or the free one where it would go.
  std::size_t Probe(const Cell& c) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = Hash(c) & mask;; s = (s + 1) & mask)
      if (!slots_[s].used || slots_[s].cell == c) return s;
  }

  int coarsest_;
  double reach_, cell_;
  std::vector<Slot> slots_;     // a third empty at least
  std::vector<PortRef> ports_;  // by cell
};

// The joined pairs of ports at a point: (part, port) of the earlier part first.
std::vector<std::pair<PortRef, PortRef>> JointsAt(const ImportedModel& m, const PortIndex& index, const JointMark& mark) {
  std::vector<std::pair<PortRef, PortRef>> joints;
  std::vector<PortRef> found;
  for (const auto& [i, k] : index.Around(mark.at, found)) {
    const Port& p = m.parts[static_cast<std::size_t>(i)].ports[static_cast<std::size_t>(k)];
    // An equipment end is no joint between parts (its peer is past the parts).
    if (p.peer_part > i && p.peer_part < static_cast<int>(m.parts.size()) &&
        Within(p.at, mark.at, m.Tolerance(p.decimals, mark.decimals)))
      joints.push_back({{i, k}, {p.peer_part, p.peer_port}});
  }
  return joints;
}

}  // namespace

void ConnectByPosition(ImportedModel& m) {
  constexpr int kClose = 8;
  const PortIndex index(m);
  const int n = static_cast<int>(m.parts.size());
  std::vector<PortRef> found;
  // Ends that face each other first; then any that meet (a port without a
  // direction of its own, a line folded back on itself).
  for (const bool facing : {true, false}) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < static_cast<int>(m.parts[static_cast<std::size_t>(i)].ports.size()); ++k) {
        const Port& p = m.parts[static_cast<std::size_t>(i)].ports[static_cast<std::size_t>(k)];
        if (!Free(p)) continue;
        const auto takes = [&](const Port& other) {
          return Free(other) && Within(other.at, p.at, m.Tolerance(p.decimals, other.decimals)) &&
                 !(facing && Dot(other.dir, p.dir) > -0.5);
        };
        // Nearest in PCF order; of two as near, the one before; of its ports, the first.
        int best = -1, best_port = -1;
        // The parts close by in the file first, in that order, without the
        // index: a joint's other end is mostly in the next record or so.
        for (int d = 1; d <= kClose && best < 0; ++d)
          for (const int j : {i - d, i + d}) {
            if (j < 0 || j >= n || best >= 0) continue;
            const std::vector<Port>& ports = m.parts[static_cast<std::size_t>(j)].ports;
            for (std::size_t q = 0; q < ports.size() && best < 0; ++q)
              if (takes(ports[q])) {
                best = j;
                best_port = static_cast<int>(q);
              }
          }
        if (best < 0)
          for (const auto& [j, q] : index.Around(p.at, found)) {
            if (j == i) continue;
            if (best >= 0 && (std::abs(j - i) > std::abs(best - i) || (std::abs(j - i) == std::abs(best - i) && j >= best)))
              continue;
            if (!takes(m.parts[static_cast<std::size_t>(j)].ports[static_cast<std::size_t>(q)])) continue;
            best = j;
            best_port = q;
          }
        if (best >= 0) Link(m, i, k, best, best_port);
      }
    }
  }
  // Each equipment end takes the first free port where it stands, in part order.
  for (Equipment& e : m.equipment) {
    const int coarsest = std::min(index.Coarsest(), e.port.decimals);
    for (const auto& [i, k] : index.Around(e.port.at, found, m.Tolerance(coarsest, coarsest))) {
      Port& p = m.parts[static_cast<std::size_t>(i)].ports[static_cast<std::size_t>(k)];
      if (Free(p) && Within(p.at, e.port.at, m.Tolerance(p.decimals, e.port.decimals))) {
        p.connected = e.id + ":" + e.port.name;
        p.peer_part = kEquipmentPeer;
        e.port.dir = p.dir * -1.0;
        break;
      }
    }
  }
}

std::vector<std::optional<std::pair<PortRef, PortRef>>> JointsOfMarks(const ImportedModel& m) {
  const PortIndex index(m);
  std::vector<std::optional<std::pair<PortRef, PortRef>>> joints;
  joints.reserve(m.marks.size());
  // Of the joints at a point (a weld part of no length has two), the one
  // with fewest pipes: a pipe's messages are looked for at its ends in turn.
  const auto pipes = [&](const std::pair<PortRef, PortRef>& j) {
    return static_cast<int>(m.parts[static_cast<std::size_t>(j.first.first)].route.has_value()) +
           static_cast<int>(m.parts[static_cast<std::size_t>(j.second.first)].route.has_value());
  };
  for (const JointMark& mark : m.marks) {
    const auto at = JointsAt(m, index, mark);
    if (at.empty()) {
      joints.push_back(std::nullopt);
      continue;
    }
    joints.push_back(*std::min_element(at.begin(), at.end(), [&](const auto& a, const auto& b) { return pipes(a) < pipes(b); }));
  }
  return joints;
}

void ResolveEndStyles(ImportedModel& m) {
  for (Part& part : m.parts)
    for (Port& p : part.ports)
      if (std::find(part.tapping_ports.begin(), part.tapping_ports.end(), p.name) == part.tapping_ports.end())
        SetStyle(p, part.style, StyleRank::Component);
  // The rest take the style of the end they meet (an elbow between pipes
  // that of the pipes).
  for (int pass = 0; pass < 3; ++pass)
    for (Part& part : m.parts)
      for (Port& p : part.ports)
        if (p.style.empty() && p.peer_part >= 0 && p.peer_part < static_cast<int>(m.parts.size())) {
          const Port& other = m.parts[static_cast<std::size_t>(p.peer_part)].ports[static_cast<std::size_t>(p.peer_port)];
          SetStyle(p, other.style, StyleRank::Neighbour);
        }
}

}  // namespace pcfimport
