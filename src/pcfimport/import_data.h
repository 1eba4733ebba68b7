// The project as the import builds it, before it is written as model.json.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pcfimport/pcf_compare.h"

namespace pcfimport {

struct Vec {
  double x = 0, y = 0, z = 0;
};
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(Vec a) { return std::sqrt(Dot(a, a)); }
inline Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline bool Near(Vec a, Vec b, double tolerance) { return Length(a - b) <= tolerance; }
// Each co-ordinate within `tolerance`, as two points written to a precision are the same.
inline bool Within(Vec a, Vec b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The roundest value within `tolerance` of `value`: a length written in
// another unit to some precision reads back as the value it was made from
// (45.3701 in as 1152.4 mm), where anything that close writes the same text.
inline double Roundest(double value, double tolerance) {
  for (double step = 1000; step >= 1e-6; step /= 10) {
    const double rounded = std::round(value / step) * step;
    if (std::fabs(rounded - value) < tolerance) return rounded;
  }
  return value;
}

// "a FLANGE", "an ELBOW": a keyword with its article, for the report.
inline std::string A(const std::string& keyword) {
  const bool vowel = !keyword.empty() && std::string("AEIOU").find(keyword.front()) != std::string::npos;
  return (vowel ? "an " : "a ") + keyword;
}

// The decimals of a point the import makes itself, not read from the PCF.
inline constexpr int kOwnDecimals = 6;
inline Vec Unit(Vec a, Vec fallback) {
  const double l = Length(a);
  return l > 1e-9 ? a * (1.0 / l) : fallback;
}
// `a` with the co-ordinates that the points it joins cannot tell from 0 set
// to 0: a leg along an axis, written to a coarser precision than its ends,
// stays on that axis.
inline Vec Snapped(Vec a, double tolerance) {
  if (std::fabs(a.x) <= tolerance) a.x = 0;
  if (std::fabs(a.y) <= tolerance) a.y = 0;
  if (std::fabs(a.z) <= tolerance) a.z = 0;
  return a;
}

// A number as the tables and attributes hold it: at most six decimals, no trailing zeros.
inline std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string s(text);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Lines of a record as the tables hold them: label and value, in order.
using LabelledLines = std::vector<std::pair<std::string, std::string>>;

// Ranks of what says a port's end style, best first.
enum class StyleRank { EndText = 1, Message = 2, Component = 3, Weld = 4, Neighbour = 5, None = 9 };

struct Port {
  std::string name;
  Vec at, dir;
  std::string connected;  // "PART:PORT"
  std::string size;       // V_NominalSize text
  std::string style;      // V_EndStyle
  StyleRank rank = StyleRank::None;
  bool by_position = true;  // false: a branch or tapping port, joined otherwise
  int peer_part = -1, peer_port = -1;  // the port it is joined to; kEquipmentPeer: an equipment end
  int decimals = kOwnDecimals;         // of the PCF line it stands at
};

inline constexpr int kEquipmentPeer = 1 << 30;

struct Branch {
  std::string port;  // "PART:PORT"
  Vec point;
  std::optional<double> angle, offset;
  std::optional<int> route_point;  // 1-based
};

struct Insulation {
  std::string id;
  int from = 0, to = 0;
  Vec first, last;
  std::map<std::string, std::string> attributes;
  int line = 0;
};

struct Route {
  std::vector<Vec> points;  // first end, corners (the last end is added when the run closes)
  std::vector<double> radii;  // one per corner
  // What the PCF wrote of each corner's bend: its tangent points, its
  // CENTRE-POINT's decimals and its BEND-RADIUS value as written.
  struct BendLines {
    Vec t1, t2;
    int centre_decimals = kOwnDecimals;
    std::optional<double> radius;
  };
  std::vector<BendLines> bends;
  std::vector<bool> teed_bends;  // one per corner
  Vec end;
  std::vector<Vec> supports;  // where support parts sit, matched to points when written
  std::vector<int> support_decimals;
  std::vector<std::string> support_ids;
  std::vector<Branch> branches;
  std::vector<Vec> split_points;
  std::vector<bool> pieces_insulated;  // one per PIPE piece
  bool last_was_bend = false;
  bool route_only = false;  // left out of a PCF: it stands for a line the PCF does not hold
  int decimals = kOwnDecimals;  // the fewest of its points' lines
};

// An optional value held on the heap: most parts have no route, and a part
// without one stays small (the model holds a part for every component).
template <typename T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(const Boxed& o) : value_(o.value_ ? std::make_unique<T>(*o.value_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& o) {
    value_ = o.value_ ? std::make_unique<T>(*o.value_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  Boxed& operator=(T value) {
    value_ = std::make_unique<T>(std::move(value));
    return *this;
  }
  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

 private:
  std::unique_ptr<T> value_;
};

struct Part {
  std::string id, type, keyword, skey, symbol, item_code, spool, support_reference;
  int line = 0;
  int pipeline = 0;
  bool support = false, route_support = false, bolted = false;
  std::map<std::string, std::string> instance, reference;
  std::vector<Port> ports;
  Boxed<Route> route;
  std::vector<Insulation> insulation;
  std::vector<std::string> tapping_ports;
  bool tapping_at_key_point = false;
  std::string style;  // the part's own end style (SKEY, symbol row)
  // V_EndStyle, which the part's writer appends to a two-character SKEY
  // (NONE: nothing); empty when it appends none.
  std::string suffix_style;
  std::string written_skey;  // the SKEY its record is written with
  std::string identifier;    // the type keyword its component options are read by
  std::vector<std::pair<std::string, int>> bare_lines;  // lines without a value ("FABRICATION-ITEM") and their lines
  bool named = false, tagged = false, insulated = false;
  struct Bolts {
    std::string quantity;
    LabelledLines lines;
    int line = 0;
  };
  std::optional<Bolts> bolts;  // the BOLT record after it
  std::string material_key;    // its MATERIAL-IDENTIFIER, an item key of some writers
  int material_key_line = 0;
  std::string insulation_spec;
  int insulation_spec_line = 0;
  std::string specification;  // its own PIPING-SPEC, which the module writes from the part's specification
  std::optional<Vec> up;  // the reference axis's up: a spindle, or away from a flat side
};

struct Equipment {
  std::string id;
  std::map<std::string, std::string> attributes;
  Port port;
};

struct Pipeline {
  std::string id;
  std::map<std::string, std::string> attributes;
};

}  // namespace pcfimport

namespace pcfimport {

struct Spool {
  std::string id, name;
};

// A joint the PCF shows by a derived record: a joint weld's type, or a
// message's table rows.
struct JointMark {
  Vec at;
  bool weld = false;
  std::string message_keyword, message_text, message_status;
  LabelledLines weld_lines;  // a weld's lines, SKEY first, as the weld table writes them
  int line = 0;
  int decimals = kOwnDecimals;
};

struct ImportedModel {
  std::string description;
  std::vector<Pipeline> pipelines;
  std::vector<Part> parts;  // in PCF order; each names its pipeline
  std::vector<Equipment> equipment;
  std::vector<Spool> spools;
  std::vector<JointMark> marks;
  double scale = 1.0;  // mm per co-ordinate unit of the PCF
  // How far apart (mm, each co-ordinate) points of lines of these decimals meet.
  double Tolerance(int decimals_a, int decimals_b) const { return PointTolerance(decimals_a, decimals_b) * scale; }
};

class ImportTables;

// Joins the ports that meet: each free port to the nearest part in PCF order
// with a free port at the same point, then equipment ends.
void ConnectByPosition(ImportedModel& model);
// For each joint mark, the joint of two parts where it stands: (part, port)
// of the earlier part, then of the later; none where no two parts meet.
using PortRef = std::pair<int, int>;
std::vector<std::optional<std::pair<PortRef, PortRef>>> JointsOfMarks(const ImportedModel& model);
// The end styles of every port, from the best evidence the PCF gives.
void ResolveEndStyles(ImportedModel& model);
// model.json text.
std::string ModelJson(const ImportedModel& model);
// The same, releasing each part once it is written: for the import's last
// step, so that the text and the whole model are not held at once.
std::string ModelJson(ImportedModel&& model);

}  // namespace pcfimport
