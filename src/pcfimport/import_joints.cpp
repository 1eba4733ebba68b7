// Where the imported parts meet, and the end styles each end must have for
// the tables to write the PCF's joint records again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "pcfimport/import_data.h"
#include "pcfimport/import_tables.h"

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
}

void SetStyle(Port& p, const std::string& style, StyleRank rank) {
  if (style.empty() || static_cast<int>(rank) >= static_cast<int>(p.rank)) return;
  p.style = style;
  p.rank = rank;
}

using PortRef = std::pair<int, int>;  // part, port

int Coarsest(const ImportedModel& m) {
  int decimals = kOwnDecimals;
  for (const Part& part : m.parts)
    for (const Port& p : part.ports) decimals = std::min(decimals, p.decimals);
  for (const JointMark& mark : m.marks) decimals = std::min(decimals, mark.decimals);
  return decimals;
}

// The parts' ports by where they are, so that finding the ends at a point
// does not visit each part in turn.
class PortIndex {
 public:
  // A cell as wide as the coarsest points' reach: points that meet are in
  // neighbouring cells.
  explicit PortIndex(const ImportedModel& m) : cell_(std::max(2 * m.Tolerance(Coarsest(m), Coarsest(m)), 1e-6)) {
    for (std::size_t i = 0; i < m.parts.size(); ++i)
      for (std::size_t k = 0; k < m.parts[i].ports.size(); ++k)
        cells_[Key(m.parts[i].ports[k].at)].emplace_back(static_cast<int>(i), static_cast<int>(k));
  }

  // The ports in the cells around `at`, in part order.
  std::vector<PortRef> Around(Vec at) const {
    std::vector<PortRef> found;
    const Cell c = Key(at);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz)
          if (const auto it = cells_.find({c[0] + dx, c[1] + dy, c[2] + dz}); it != cells_.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  using Cell = std::array<long long, 3>;
  Cell Key(Vec v) const {
    return {static_cast<long long>(std::floor(v.x / cell_)), static_cast<long long>(std::floor(v.y / cell_)),
            static_cast<long long>(std::floor(v.z / cell_))};
  }
  double cell_;
  std::map<Cell, std::vector<PortRef>> cells_;
};

// The joined pairs of ports at a point: (part, port) of the earlier part first.
std::vector<std::pair<PortRef, PortRef>> JointsAt(const ImportedModel& m, const PortIndex& index, const JointMark& mark) {
  std::vector<std::pair<PortRef, PortRef>> joints;
  for (const auto& [i, k] : index.Around(mark.at)) {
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
  const PortIndex index(m);
  const int n = static_cast<int>(m.parts.size());
  // Ends that face each other first; then any that meet (a port without a
  // direction of its own, a line folded back on itself).
  for (const bool facing : {true, false}) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < static_cast<int>(m.parts[static_cast<std::size_t>(i)].ports.size()); ++k) {
        const Port& p = m.parts[static_cast<std::size_t>(i)].ports[static_cast<std::size_t>(k)];
        if (!Free(p)) continue;
        // Nearest in PCF order; of two as near, the one before; of its ports, the first.
        int best = -1, best_port = -1;
        for (const auto& [j, q] : index.Around(p.at)) {
          if (j == i) continue;
          if (best >= 0 && (std::abs(j - i) > std::abs(best - i) || (std::abs(j - i) == std::abs(best - i) && j >= best)))
            continue;
          const Port& other = m.parts[static_cast<std::size_t>(j)].ports[static_cast<std::size_t>(q)];
          if (!Free(other) || !Within(other.at, p.at, m.Tolerance(p.decimals, other.decimals))) continue;
          if (facing && Dot(other.dir, p.dir) > -0.5) continue;
          best = j;
          best_port = q;
        }
        if (best >= 0) Link(m, i, k, best, best_port);
      }
    }
  }
  for (Equipment& e : m.equipment) {
    for (Part& part : m.parts)
      for (Port& p : part.ports)
        if (e.port.connected.empty() && Free(p) && Within(p.at, e.port.at, m.Tolerance(p.decimals, e.port.decimals))) {
          p.connected = e.id + ":" + e.port.name;
          p.peer_part = kEquipmentPeer;
          e.port.connected = "-";
          e.port.dir = p.dir * -1.0;
        }
    if (e.port.connected == "-") e.port.connected.clear();
  }
}

std::vector<bool> MarksAtJoints(const ImportedModel& m) {
  const PortIndex index(m);
  std::vector<bool> at_joint;
  for (const JointMark& mark : m.marks) at_joint.push_back(!JointsAt(m, index, mark).empty());
  return at_joint;
}

void ResolveEndStyles(ImportedModel& m, ImportTables& tables) {
  const PortIndex index(m);
  auto port = [&](std::pair<int, int> at) -> Port& {
    return m.parts[static_cast<std::size_t>(at.first)].ports[static_cast<std::size_t>(at.second)];
  };
  // A joint message names the end styles of both sides.
  for (const JointMark& mark : m.marks) {
    if (mark.message_keyword.empty()) continue;
    const auto rows = tables.ComponentMessages(mark.message_keyword, mark.message_text);
    if (rows.empty()) continue;
    const MessageRow& row = rows.front();
    for (auto [a, b] : JointsAt(m, index, mark)) {
      if (!row.iso_component.empty() && m.parts[static_cast<std::size_t>(b.first)].keyword == row.iso_component)
        std::swap(a, b);
      SetStyle(port(a), row.end_style1, StyleRank::Message);
      SetStyle(port(b), row.end_style2, StyleRank::Message);
    }
  }
  for (Part& part : m.parts)
    for (Port& p : part.ports)
      if (std::find(part.tapping_ports.begin(), part.tapping_ports.end(), p.name) == part.tapping_ports.end())
        SetStyle(p, part.style, StyleRank::Component);
  // A joint weld names a pair of end styles of the weld table.
  for (const JointMark& mark : m.marks) {
    if (mark.weld_type.empty()) continue;
    for (const auto& [a, b] : JointsAt(m, index, mark)) {
      for (const auto& [x, y] : tables.WeldPairs(mark.weld_type)) {
        const std::string sa = port(a).style, sb = port(b).style;
        if ((!sa.empty() && sa != x) || (!sb.empty() && sb != y)) continue;
        SetStyle(port(a), x, StyleRank::Weld);
        SetStyle(port(b), y, StyleRank::Weld);
        break;
      }
    }
  }
  // The rest take the style of the end they meet (an elbow between welds
  // that of the welds).
  for (int pass = 0; pass < 3; ++pass)
    for (Part& part : m.parts)
      for (Port& p : part.ports)
        if (p.style.empty() && p.peer_part >= 0 && p.peer_part < static_cast<int>(m.parts.size())) {
          const Port& other = m.parts[static_cast<std::size_t>(p.peer_part)].ports[static_cast<std::size_t>(p.peer_port)];
          SetStyle(p, other.style, StyleRank::Neighbour);
        }
  // A style taken from a neighbour must not make a joint record the PCF does not have.
  const auto marked = [&](const Port& at, bool weld) {
    for (const JointMark& mark : m.marks)
      if (Within(mark.at, at.at, m.Tolerance(mark.decimals, at.decimals)) &&
          (weld ? !mark.weld_type.empty() : !mark.message_keyword.empty()))
        return true;
    return false;
  };
  for (std::size_t i = 0; i < m.parts.size(); ++i)
    for (Port& a : m.parts[i].ports) {
      if (a.peer_part <= static_cast<int>(i) || a.peer_part >= static_cast<int>(m.parts.size())) continue;
      Part& other = m.parts[static_cast<std::size_t>(a.peer_part)];
      Port& b = other.ports[static_cast<std::size_t>(a.peer_port)];
      if (a.rank != StyleRank::Neighbour && b.rank != StyleRank::Neighbour) continue;
      const bool welds = m.parts[i].type != "ORNPipingWeld" && other.type != "ORNPipingWeld" &&
                         !tables.WeldTypeOf(a.style, b.style).empty() && !marked(a, true);
      const bool messages = tables.HasJointMessage(a.style, b.style) && !marked(a, false);
      if (!welds && !messages) continue;
      for (Port* p : {&a, &b})
        if (p->rank == StyleRank::Neighbour) {
          p->style.clear();
          p->rank = StyleRank::None;
        }
    }
}

}  // namespace pcfimport
