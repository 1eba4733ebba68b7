// The read IFC model as a project: each element classified by its entity,
// predefined type and the lie of its ports, its geometry checked, the parts
// walked along their connections into pipelines, and the files written.
#include "ifcimport/import_ifc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "pcfimport/import_data.h"
#include "starter/starter_files.h"

namespace ifcimport {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kMeetMm = 0.5;       // port axes closer than this meet; connected ports this close coincide
constexpr double kParallel = 0.9998;  // cos 1.15 degrees: directions this close are parallel

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

using pcfimport::Number;

// Snaps v to the nearest multiple of step. A result of zero is returned as plain 0.0 because
// rounding a tiny negative value leaves a negative zero: -0.0000002 with step 1e-6 rounds to -0,
// which would otherwise reach the JSON with its sign.
double Round(double v, double step) {
  const double r = std::round(v / step) * step;
  return r == 0 ? 0.0 : r;
}

// Positions and directions both go through here, so the JSON carries six decimals of each and
// noise below that does not show in the file.
Json Point(Vec3 v) { return Json::array({Round(v.x, 1e-6), Round(v.y, 1e-6), Round(v.z, 1e-6)}); }

// Where the lines a + s·da and b + t·db come closest: s, t and the distance.
// None for parallel lines.
struct Meeting {
  // s and t are signed distances along da and db. For port axes, which point out of the part, a
  // negative value means the meeting point lies behind the port, inside the part.
  double s, t, gap;
  Vec3 at;
};
// Both directions must have length 1: the closed formula takes Dot(da, da) and Dot(db, db) as 1.
// For ports at (0,0,0) facing -x and (100,100,0) facing +y, c is 0 and s and t both come to -100,
// so the lines meet at (100,0,0) with gap 0, the centre of an elbow.
std::optional<Meeting> Meet(Vec3 a, Vec3 da, Vec3 b, Vec3 db) {
  const double c = Dot(da, db);
  const double denominator = 1 - c * c;
  // The denominator is the squared sine of the angle between the lines. Near zero the division
  // below would blow up, so such lines count as parallel.
  if (denominator < 1e-9) return std::nullopt;
  const Vec3 w = a - b;
  const double s = (c * Dot(db, w) - Dot(da, w)) / denominator;
  const double t = (Dot(db, w) - c * Dot(da, w)) / denominator;
  const Vec3 pa = a + da * s, pb = b + db * t;
  // The lines may pass each other without touching, so the point given is the middle between the
  // two closest points, and the gap tells the caller whether it counts as a meeting.
  return Meeting{s, t, Length(pa - pb), (pa + pb) * 0.5};
}

// Distance of p from the line a + s·d.
double OffLine(Vec3 p, Vec3 a, Vec3 d) {
  // Takes from w its part along d and measures what is left, which is right only for a d of length
  // 1. With w = (3,4,0) and d = (1,0,0), (0,4,0) remains and the distance is 4.
  const Vec3 w = p - a;
  return Length(w - d * Dot(w, d));
}

// For unit vectors only. The angle between them must be within about 1.15 degrees of 180; where
// the two points lie is not looked at.
bool Opposite(Vec3 a, Vec3 b) { return Dot(a, b) < -kParallel; }

// What a part becomes: its model type, ISO component, SKEY and record keyword.
enum class Shape {
  Pipe,
  Elbow,
  Tee,
  Cross,
  Reducer,
  EccentricReducer,
  Coupling,
  Cap,
  Valve,
  ValveAngle,
  Valve3,
  Valve4,
  Instrument,
  InstrumentAngle,
  InstrumentDial,
  Misc
};
// The symbol is the key of the ISOSymbols table, so one symbol must lead to one component. The
// suffix keeps that true where the ports decide the shape: a straight and an angle valve of the
// same predefined type would otherwise share a symbol while needing VALVE and VALVE-ANGLE.
struct ShapeRow {
  Shape shape;
  const char* part_type;
  const char* iso_component;
  const char* skey;
  const char* keyword;
  const char* suffix;  // added to the symbol where the IFC type takes several shapes
};
// One row for each value of Shape. A new Shape needs its row here as well, since RowOf answers a
// missing one with the pipe's row and the part would be written as a pipe.
constexpr ShapeRow kShapes[] = {
    {Shape::Pipe, "ORNPipe", "PIPE", "PIPE", "PIPE", ""},
    {Shape::Elbow, "ORNPipingElbow", "ANGLE_ELBOW", "EL", "ELBOW", ""},
    {Shape::Tee, "ORNPipingTee", "TEE", "TE", "TEE", ""},
    {Shape::Cross, "ORNPipingCross", "CROSS", "CR", "CROSS", " cross"},
    {Shape::Reducer, "ORNPipingReducer", "REDUCER-CONCENTRIC", "RC", "REDUCER-CONCENTRIC", ""},
    {Shape::EccentricReducer, "ORNPipingReducer", "REDUCER-ECCENTRIC", "RE", "REDUCER-ECCENTRIC", " eccentric"},
    {Shape::Coupling, "ORNPipingCoupling", "COUPLING", "CP", "COUPLING", ""},
    {Shape::Cap, "ORNPipingCap", "CAP", "CA", "CAP", ""},
    {Shape::Valve, "ORNPipingValve", "VALVE", "VV", "VALVE", ""},
    {Shape::ValveAngle, "ORNPipingValve", "VALVE-ANGLE", "VV", "VALVE-ANGLE", " angle"},
    {Shape::Valve3, "ORNPipingValve", "VALVE-3WAY", "VV", "VALVE-3WAY", " 3-way"},
    {Shape::Valve4, "ORNPipingValve", "VALVE-4WAY", "VV", "VALVE-4 WAY", " 4-way"},
    {Shape::Instrument, "ORNPipingInstrument", "INSTRUMENT", "II", "INSTRUMENT", ""},
    {Shape::InstrumentAngle, "ORNPipingInstrument", "INSTRUMENT-ANGLE", "II", "INSTRUMENT-ANGLE", " angle"},
    {Shape::InstrumentDial, "ORNPipingInstrument", "INSTRUMENT-DIAL", "II", "INSTRUMENT-DIAL", " dial"},
    {Shape::Misc, "ORNPipingComponent", "MISC-COMPONENT", "MC", "MISC-COMPONENT", ""},
};
const ShapeRow& RowOf(Shape s) {
  for (const ShapeRow& row : kShapes)
    if (row.shape == s) return row;
  // Reached only by a Shape without a row; it keeps the return valid.
  return kShapes[0];
}

// The end style codes ISOGEN knows for the connection types IFC names;
// blanks, '-' and '_' are left out before the look-up.
std::string EndCodeOf(const std::string& connection_type) {
  // The keys are upper case and without separators, the form the look-up text is brought to, so a
  // new key must be written the same way.
  static const std::map<std::string, std::string> kCodes = {
      {"WELDED", "BW"},     {"BUTTWELD", "BW"},     {"BUTTWELDED", "BW"}, {"BW", "BW"},      {"SOCKET", "SW"},
      {"SOCKETWELD", "SW"}, {"SOCKETWELDED", "SW"}, {"SW", "SW"},         {"FLANGED", "FL"}, {"FLANGE", "FL"},
      {"FL", "FL"},         {"THREADED", "SC"},     {"SCREWED", "SC"},    {"SC", "SC"}};
  std::string key;
  // "Butt-Weld" becomes "BUTTWELD" and finds "BW". The cast to unsigned char is needed because
  // toupper is undefined for negative values, which bytes above 0x7F can be.
  for (char c : connection_type)
    if (c != ' ' && c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto it = kCodes.find(key);
  // An empty answer means the type is unknown; Sizes then reports it and adds no table row.
  return it == kCodes.end() ? "" : it->second;
}

// Strips spaces and tabs only. Text of nothing but blanks comes back empty, which callers use as
// the test for "no value given".
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  std::size_t from = 0;
  while (from < s.size() && (s[from] == ' ' || s[from] == '\t')) ++from;
  return s.substr(from);
}

// An id the model takes: no ':', not empty.
std::string IdText(std::string text) {
  // The colon is taken out because a connection is written as part id, ':' and port name; an id
  // holding one could not be split again.
  std::replace(text.begin(), text.end(), ':', '_');
  // Control characters would break the ids' one-line use. The cast matters where char is signed:
  // the bytes of non-ASCII letters would be negative, compare below 0x20 and be replaced.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = '_';
  // The result can still be empty, for a blank name, so callers test for that and bring their own
  // fallback.
  return Trim(text);
}

// Quotes a cell only when a comma, quote or line break requires it, and doubles the quotes inside:
// 6" pipe is written as "6"" pipe".
std::string CsvCell(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A table written row by row, each row once.
struct Table {
  // rows keeps the order of first appearance for the output, while seen answers quickly whether a
  // row is there already. Callers can therefore add a row for every part or port without checking.
  std::string header;
  std::vector<std::string> rows;
  std::set<std::string> seen;
  bool Add(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) row += (i ? "," : "") + CsvCell(cells[i]);
    // Rows are compared as escaped text. Escaping keeps cell borders distinct, so two rows are
    // equal only when their cells are.
    if (!seen.insert(row).second) return false;
    rows.push_back(row);
    return true;
  }
  // The header is written even when no row was added, so the table file still has its columns.
  std::string Text() const {
    std::string text = header + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
  }
};

// "kept: 2 IfcPipeSegment RIGIDSEGMENT (PIPE; #20, #40)": the count, the
// first five numbers and why.
std::string ReportLineText(const char* heading, const IfcReportLine& line) {
  // Id 0 stands for something without an instance number. It counts towards the total but is not
  // listed, so an assumption noted with id 0 reads "assumed: 1 length unit (...)" with no number
  // after the reason.
  std::vector<long long> numbered;
  for (long long id : line.ids)
    if (id != 0) numbered.push_back(id);
  std::string ids;
  const std::size_t shown = std::min<std::size_t>(numbered.size(), 5);
  for (std::size_t i = 0; i < shown; ++i) ids += (i ? ", #" : "#") + std::to_string(numbered[i]);
  // Seven numbered ids give the first five and then ", ...".
  if (numbered.size() > shown) ids += ", ...";
  return std::string(heading) + std::to_string(line.ids.size()) + " " + line.what + " (" + line.why +
         (ids.empty() ? "" : "; " + ids) + ")\n";
}

// The model port is fixed when Classify makes the part. Name, size and style are filled in by
// Sizes, after the walk has settled the order of the ports.
struct PartPort {
  int port = -1;  // index into the model's ports
  std::string name;
  std::string size, style;  // V_NominalSize, V_EndStyle
  std::string connected;    // "PART:PORT"
  int peer = -1;            // the model port it is connected to
};

// The order of ports carries meaning. For parts with a run, ShapeOf puts the run's two ports at 0
// and 1, and Orient may later bring the entry port to the front; the names and the pipe's route
// follow that order. Parts refer to each other by index into parts_, so the vector must not be
// reordered once Classify is done.
struct Part {
  int element = -1;
  Shape shape = Shape::Pipe;
  std::string symbol, id;
  bool equipment = false;
  std::vector<PartPort> ports;
  int pipeline = -1;
  std::string what;  // the report's entity text: "IfcPipeFitting BEND"
};

// Turns one model into one project in stages that hand over through the members: parts from
// elements, links between their ports, pipelines with walked order, sizes, then the files.
// Whatever is refused or assumed on the way lands in the report maps. The stages append to those
// members, so an object is good for a single Run, and the model must outlive it because only a
// reference is held.
class Builder {
 public:
  Builder(const IfcModelData& m, const std::string& name) : m_(m), name_(name) {}

  // The order of the stages is fixed. Connect needs port_part_ from Classify, Pipelines needs the
  // links, Sizes numbers the ports as the walk left them, and Write needs the ids, names and sizes
  // of all the others.
  std::variant<IfcImportResult, std::string> Run() {
    for (const IfcProblem& p : m_.problems) (p.piping ? lost_ : not_read_)[{p.entity, p.why}].push_back(p.id);
    // The value holds how many instances of the entity were read past and the first one's number.
    // Just that number is stored here; the count comes back in Write.
    for (const auto& [entity, first] : m_.not_read)
      not_read_[{entity, entity.find("not of the schema") != std::string::npos ||
                                 entity.find("complex instance") != std::string::npos
                             ? "the IFC reader knows no such entity"
                             : "no piping import-ifc reads"}]
          .push_back(first.second);
    // Write uses this copy to stretch a line's single id to the real count. With 37 instances
    // whose first is #120, the list becomes 120 followed by 36 zeros, and the line reads "37 ..."
    // with #120 as its one listed number.
    counts_not_read_ = m_.not_read;
    if (!m_.unit_given) Assume("length unit", "the model names none; its lengths are read as millimetres", 0);
    // Set to -1 before Classify, which fills in the ports of the parts it keeps. A port still at
    // -1 afterwards belongs to no part.
    port_part_.assign(m_.ports.size(), -1);
    Classify();
    if (parts_.empty()) return Refusal();
    Connect();
    Pipelines();
    Sizes();
    return Write();
  }

 private:
  using Key = std::pair<std::string, std::string>;

  // These four file an id under its subject and reason. Equal pairs share one report line with a
  // growing list of ids, so texts meant to be counted together must match exactly.
  void Lost(const std::string& what, const std::string& why, long long id) { lost_[{what, why}].push_back(id); }
  void Assume(const std::string& what, const std::string& why, long long id) { assumed_[{what, why}].push_back(id); }
  void Noted(const std::string& what, const std::string& why, long long id) { noted_[{what, why}].push_back(id); }
  void Kept(const std::string& what, const std::string& why, long long id) { kept_[{what, why}].push_back(id); }

  // Used when no element became a part. The reasons collected so far go with the message, so the
  // user sees why each candidate was turned down.
  std::string Refusal() {
    std::string text =
        "the model holds no piping element import-ifc can use (IfcPipeSegment, IfcPipeFitting, "
        "IfcValve, IfcFlowMeter, IfcFlowInstrument, IfcTank or their IFC2X3 forms)";
    for (const auto& [key, ids] : lost_) text += "\n" + ReportLineText("lost: ", {key.first, key.second, ids});
    // ReportLineText ends its line with a line break, which a message should not. Without losses
    // nothing was appended and there is nothing to cut.
    if (!lost_.empty()) text.pop_back();
    return text;
  }

  // The IFC4 class an element stands for: its own, or for the IFC2X3 forms its type object's.
  std::string Logical(const IfcElementData& e) const {
    static const std::set<std::string> kGeneric = {"IfcFlowSegment", "IfcFlowFitting", "IfcFlowController",
                                                   "IfcDistributionControlElement", "IfcFlowStorageDevice"};
    // A specific entity speaks for itself, even one that is no piping; ShapeOf turns those down
    // later. The generic IFC2X3 classes go on to their type object.
    if (!kGeneric.count(e.entity)) return e.entity;
    static const std::map<std::string, std::string> kByType = {{"IfcPipeSegmentType", "IfcPipeSegment"},
                                                               {"IfcPipeFittingType", "IfcPipeFitting"},
                                                               {"IfcValveType", "IfcValve"},
                                                               {"IfcFlowMeterType", "IfcFlowMeter"},
                                                               {"IfcFlowInstrumentType", "IfcFlowInstrument"},
                                                               {"IfcTankType", "IfcTank"}};
    if (const auto it = kByType.find(e.type_entity); it != kByType.end()) return it->second;
    // A storage device is taken as a tank even when its type object is missing or of another kind.
    // The other generic classes have no such default and yield an empty text, which Classify
    // reports as not read.
    if (e.entity == "IfcFlowStorageDevice") return "IfcTank";
    return "";
  }

  // "IfcValve ISOLATING", "IfcPipeFitting Knife gate" (USERDEFINED), "IfcValve".
  static std::string Subtype(const IfcElementData& e) {
    // A USERDEFINED element with a blank ObjectType falls through to the last line and keeps the
    // word USERDEFINED as its subtype.
    if (e.predefined == "USERDEFINED" && !Trim(e.object_type).empty()) return Trim(e.object_type);
    if (e.predefined.empty() || e.predefined == "NOTDEFINED") return "";
    return e.predefined;
  }

  // The element's pipe ports: ports of other systems (ducts, cables) are read past.
  std::vector<int> PipePorts(const IfcElementData& e) {
    std::vector<int> ports;
    for (int p : e.ports) {
      const IfcPortData& port = m_.ports[static_cast<std::size_t>(p)];
      // A port without a type, or with one that says nothing about the system, gets the benefit of
      // the doubt. Ports of other systems go under not read, not lost; an element that has no
      // others ends up with an empty list and is refused by Classify.
      if (!port.port_type.empty() && port.port_type != "PIPE" && port.port_type != "NOTDEFINED" &&
          port.port_type != "USERDEFINED") {
        not_read_[{"IfcDistributionPort", "a " + port.port_type + " port, not one of pipes"}].push_back(port.id);
        continue;
      }
      ports.push_back(p);
    }
    return ports;
  }

  const IfcPortData& PortOf(int p) const { return m_.ports[static_cast<std::size_t>(p)]; }

  // The shape of a part by its kind and the lie of its ports; empty, with the
  // reason, when its ports give no part the PCF can draw.
  std::optional<Shape> ShapeOf(const std::string& logical, const std::string& predefined, std::vector<int>& ports,
                               std::string& why) {
    // The list is changed in place by run_first, but just its order, so the count taken here stays
    // right throughout.
    const std::size_t n = ports.size();
    // dir and at look into ports when called, not when defined. After run_first has reordered the
    // list, index 0 and 1 mean the run and 2 and 3 the branches.
    const auto dir = [&](std::size_t i) { return PortOf(ports[i]).dir; };
    const auto at = [&](std::size_t i) { return PortOf(ports[i]).at; };
    // Two ports that face apart along one line, each out of the part (a
    // port's Z axis points out of its element; ports at one point face apart).
    const auto apart = [&](std::size_t i, std::size_t j) {
      // For ports at x = 0 facing -x and x = 100 facing +x, the directions are opposite, the
      // offset is 0 and the last product is 100, so they pass. With both directions turned inwards
      // the product is -100 and they fail. The tolerance lets two ports at the same point through.
      return Opposite(dir(i), dir(j)) && OffLine(at(j), at(i), dir(i)) <= kMeetMm &&
             Dot(at(j) - at(i), dir(j)) >= -kMeetMm;
    };
    const auto straight = [&]() { return n == 2 && apart(0, 1); };
    const auto angled = [&](const char* kind) -> bool {
      // No reason is set here, so callers check for two ports first; the other refusals below all
      // fill in why.
      if (n != 2) return false;
      const auto meet = Meet(at(0), dir(0), at(1), dir(1));
      if (!meet) {
        why = std::string("its ports' axes are parallel, so the ") + kind + " has no centre";
        return false;
      }
      if (meet->gap > kMeetMm) {
        why = std::string("its ports' axes do not meet (") + Number(Round(meet->gap, 0.01)) + " mm apart), so the " +
              kind + " has no centre";
        return false;
      }
      // The port axes point outwards, so the centre of a real bend lies behind both ports and s
      // and t are negative, -100 each for a bend with 100 mm legs. A positive value beyond the
      // tolerance puts the crossing in front of a port.
      if (meet->s > kMeetMm || meet->t > kMeetMm) {
        why = std::string("its ports' axes meet outside it, so the ") + kind + " has no centre";
        return false;
      }
      return true;
    };
    // The run first: the two ports that face apart along one line.
    const auto run_first = [&]() {
      // The first matching pair in port order wins, and the rest keep their order behind it. Ports
      // given as branch, run A, run B match at i = 1, j = 2 and become run A, run B, branch.
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
          if (apart(i, j)) {
            std::vector<int> ordered{ports[i], ports[j]};
            for (std::size_t k = 0; k < n; ++k)
              if (k != i && k != j) ordered.push_back(ports[k]);
            ports = ordered;
            return true;
          }
      return false;
    };
    // Checks the number of ports and, on a mismatch, words the reason from both numbers.
    const auto count = [&](std::size_t want, const char* kind) {
      if (n == want) return true;
      why = std::string("it has ") + std::to_string(n) + (n == 1 ? " pipe port" : " pipe ports") + "; " + kind +
            " has " + std::to_string(want);
      return false;
    };
    if (logical == "IfcPipeSegment") {
      if (!count(2, "a pipe segment")) return std::nullopt;
      // Tested before straight(), which accepts two ports at one point; a pipe of zero length
      // would otherwise pass.
      if (Length(at(1) - at(0)) <= kMeetMm) {
        why = "its two ports lie at one point, so the pipe has no length";
        return std::nullopt;
      }
      if (!straight()) {
        // Opposite directions on one line can fail straight() only because the ports face inwards.
        // That case gets its own message, as it points to the exporter's port axes and not to the
        // shape.
        why = Opposite(dir(0), dir(1)) && OffLine(at(1), at(0), dir(0)) <= kMeetMm
                  ? "its ports face into it; a port's Z axis points out of its element"
                  : "its ports do not face apart along one line; import-ifc reads straight pipe segments only";
        return std::nullopt;
      }
      return Shape::Pipe;
    }
    if (logical == "IfcPipeFitting") {
      if (predefined == "BEND") {
        if (!count(2, "a bend")) return std::nullopt;
        if (!angled("bend")) return std::nullopt;
        return Shape::Elbow;
      }
      if (predefined == "JUNCTION") {
        if (n != 3 && n != 4) {
          why = "it has " + std::to_string(n) + " pipe ports; a junction has 3 (a tee) or 4 (a cross)";
          return std::nullopt;
        }
        // Must come before the branch test below, which counts on the run standing at 0 and 1 and
        // the first branch at 2.
        if (!run_first()) {
          why = "no two of its ports face apart along one line, so the junction has no run";
          return std::nullopt;
        }
        // The angle is free as long as the axes are not parallel, so an oblique branch passes as
        // well as a square one.
        const auto branch = Meet(at(0), dir(0), at(2), dir(2));
        if (!branch || branch->gap > kMeetMm) {
          why = "its branch's axis does not meet its run's";
          return std::nullopt;
        }
        if (n == 3) return Shape::Tee;
        // The second branch needs no meeting test of its own: lying on the first one's line, it
        // crosses the run at the same place.
        if (!(Opposite(dir(2), dir(3)) && OffLine(at(3), at(2), dir(2)) <= kMeetMm)) {
          why = "its branches do not face apart along one line, so the cross has no centre";
          return std::nullopt;
        }
        return Shape::Cross;
      }
      if (predefined == "TRANSITION") {
        if (!count(2, "a transition")) return std::nullopt;
        // A reducer's axes have to be opposite but may be offset, so straight() would be too
        // strict here. The offset is judged separately below.
        if (!Opposite(dir(0), dir(1)) || Dot(at(1) - at(0), dir(1)) < -kMeetMm) {
          why = "its ports do not face apart, so the transition is no reducer";
          return std::nullopt;
        }
        // With ports at (0,0,0) facing -x and (200,0,25) facing +x the offset is 25 mm, so the
        // reducer is eccentric; up to 0.5 mm it counts as concentric.
        return OffLine(at(1), at(0), dir(0)) <= kMeetMm ? Shape::Reducer : Shape::EccentricReducer;
      }
      if (predefined == "OBSTRUCTION") {
        if (!count(1, "an obstruction (a cap)")) return std::nullopt;
        return Shape::Cap;
      }
      if (predefined == "CONNECTOR") {
        if (!count(2, "a connector")) return std::nullopt;
        if (!straight()) {
          why = "its ports do not face apart along one line";
          return std::nullopt;
        }
        return Shape::Coupling;
      }
      // A fitting of another or no predefined type is still drawn, as a miscellaneous component,
      // if it has two ports in line.
      if (n == 2 && straight()) return Shape::Misc;
      why = n == 2 ? "its ports do not face apart along one line"
                   : "a fitting of " + std::to_string(n) + " ports without a predefined type the PCF can draw";
      return std::nullopt;
    }
    const bool valve = logical == "IfcValve";
    if (valve || logical == "IfcFlowMeter" || logical == "IfcFlowInstrument") {
      const char* kind = valve ? "valve" : "instrument";
      // A single port suits an instrument that sits on the line's end or branch. A valve with one
      // port goes on to the refusal at the end.
      if (n == 1 && !valve) return Shape::InstrumentDial;
      if (n == 2) {
        if (straight()) return valve ? Shape::Valve : Shape::Instrument;
        // Parallel offset axes are caught before angled(), whose message about a missing centre
        // would mislead for a body that was meant to be straight.
        if (Opposite(dir(0), dir(1))) {
          why = "its ports face apart but not along one line";
          return std::nullopt;
        }
        if (!angled(kind)) return std::nullopt;
        return valve ? Shape::ValveAngle : Shape::InstrumentAngle;
      }
      // Valves with three or four ports need a run, which is put first as for a junction. The
      // branches' directions are not checked.
      if (valve && (n == 3 || n == 4)) {
        if (!run_first()) {
          why = "no two of its ports face apart along one line, so the valve has no run";
          return std::nullopt;
        }
        return n == 3 ? Shape::Valve3 : Shape::Valve4;
      }
      why = "it has " + std::to_string(n) + (n == 1 ? " pipe port" : " pipe ports") + ", which no " + kind +
            " record of the PCF takes";
      return std::nullopt;
    }
    why = "no piping import-ifc reads";
    return std::nullopt;
  }

  void Classify() {
    // Each element leaves this loop in one of three ways: not read, lost with its reason, or kept
    // as a part. Parts are added in the model's order, which later decides the order of ids,
    // pipelines and starting points.
    for (std::size_t i = 0; i < m_.elements.size(); ++i) {
      const IfcElementData& e = m_.elements[i];
      const std::string logical = Logical(e);
      const std::string subtype = Subtype(e);
      std::string what = e.entity;
      if (logical.empty()) {
        const std::string why = e.type_entity.empty()
                                    ? "its kind is told by a type object, and it has none"
                                    : "its type object is an " + e.type_entity + ", no piping import-ifc reads";
        not_read_[{e.entity, why}].push_back(e.id);
        continue;
      }
      // The report names both classes when the type object decided, as in "IfcFlowFitting
      // (IfcPipeFittingType) BEND".
      if (logical != e.entity) what += " (" + e.type_entity + ")";
      if (!e.predefined.empty() && e.predefined != "NOTDEFINED") what += " " + e.predefined;
      std::vector<int> ports = PipePorts(e);
      // Every port must stand somewhere: the geometry comes from them.
      std::string unplaced;
      for (int p : ports)
        if (!PortOf(p).placed) {
          unplaced = "its port #" + std::to_string(PortOf(p).id) + " cannot be placed: " + PortOf(p).placement_problem;
          break;
        }
      if (!unplaced.empty()) {
        Lost(what, unplaced, e.id);
        continue;
      }
      Part part;
      part.element = static_cast<int>(i);
      part.what = what;
      // A one-port ENTRY or EXIT fitting is a place where a line begins or ends, so it is handled
      // like a tank and stays out of the pipelines.
      const bool end_fitting =
          logical == "IfcPipeFitting" && (e.predefined == "ENTRY" || e.predefined == "EXIT") && ports.size() == 1;
      if (logical == "IfcTank" || end_fitting) {
        if (ports.empty()) {
          Lost(what, "it has no pipe port, so no line can end on it", e.id);
          continue;
        }
        part.equipment = true;
        Kept(what, "equipment", e.id);
      } else {
        if (ports.empty()) {
          Lost(what, "it has no pipe port, so it has no place in the PCF", e.id);
          continue;
        }
        std::string why;
        const auto shape = ShapeOf(logical, e.predefined, ports, why);
        if (!shape) {
          Lost(what, why, e.id);
          continue;
        }
        part.shape = *shape;
        // Gives texts such as "IfcPipeFitting BEND" or "IfcValve ISOLATING angle". The same text
        // goes into the reference's attributes and the ISOSymbols table, which is how the two are
        // matched.
        part.symbol = logical + (subtype.empty() ? "" : " " + subtype) + RowOf(*shape).suffix;
        Kept(what, RowOf(*shape).keyword, e.id);
      }
      // The ports are taken in the order ShapeOf left them, so the run comes first.
      for (int p : ports) {
        PartPort port;
        port.port = p;
        // parts_.size() is the index this part gets from the push_back below, so the two must stay
        // in step. Ports of refused elements keep -1.
        port_part_[static_cast<std::size_t>(p)] = static_cast<int>(parts_.size());
        part.ports.push_back(port);
      }
      parts_.push_back(part);
    }
    for (const IfcPortData& port : m_.ports)
      if (port.element < 0)
        Lost("IfcDistributionPort", "a port of no element (no IfcRelNests nor IfcRelConnectsPortToElement)", port.id);
  }

  // The connections between the parts' ports; each port takes one.
  void Connect() {
    // Links are kept in both directions: if peer_[a] is b, then peer_[b] is a. Drop clears both
    // ends together for the same reason.
    peer_.assign(m_.ports.size(), -1);
    for (const IfcConnectionData& c : m_.connections) {
      const int a = port_part_[static_cast<std::size_t>(c.from)], b = port_part_[static_cast<std::size_t>(c.to)];
      if (a < 0 || b < 0) continue;  // the other side was not kept; the element is reported
      if (a == b) {
        Lost("IfcRelConnectsPorts", "connects two ports of one element", c.id);
        continue;
      }
      // The first connection in the model's order holds, and a later one on either port is
      // reported and skipped. A port thus has at most one neighbour, which the walk depends on.
      if (peer_[static_cast<std::size_t>(c.from)] >= 0 || peer_[static_cast<std::size_t>(c.to)] >= 0) {
        Lost("IfcRelConnectsPorts", "connects a port that another IfcRelConnectsPorts connects already", c.id);
        continue;
      }
      const double gap = Length(PortOf(c.from).at - PortOf(c.to).at);
      // A gap is only noted. The link stays, and both ports keep their own positions.
      if (gap > kMeetMm)
        Noted("IfcRelConnectsPorts",
              "connects ports that lie apart (the PCF shows the gap; first " + Number(Round(gap, 0.01)) + " mm)", c.id);
      peer_[static_cast<std::size_t>(c.from)] = c.to;
      peer_[static_cast<std::size_t>(c.to)] = c.from;
      // Stored with the smaller port first, so it can be found from either end: a link from 7 to 3
      // is filed under {3, 7}. Dropping a link leaves its entry here; Write compares with peer_ to
      // tell which ones still hold.
      connection_of_[{std::min(c.from, c.to), std::max(c.from, c.to)}] = c.id;
    }
  }

  // The part on the other side of a port, or -1 for a free one. Connect links only ports of kept
  // parts, so a peer always has its part.
  int PeerPart(int port) const {
    const int peer = peer_[static_cast<std::size_t>(port)];
    return peer < 0 ? -1 : port_part_[static_cast<std::size_t>(peer)];
  }

  void Drop(int port) {
    const int peer = peer_[static_cast<std::size_t>(port)];
    // A loop can be noticed from both of its ends. The second call finds the link gone and
    // returns, so it is reported once.
    if (peer < 0) return;
    const auto it = connection_of_.find({std::min(port, peer), std::max(port, peer)});
    Lost("IfcRelConnectsPorts", "closes a loop; a PCF runs from end to end, so the import leaves this connection out",
         it == connection_of_.end() ? 0 : it->second);
    peer_[static_cast<std::size_t>(port)] = -1;
    peer_[static_cast<std::size_t>(peer)] = -1;
  }

  // Pipelines from the systems, else one per connected run; in each the
  // parts are walked from an end, the run before the branches.
  void Pipelines() {
    std::vector<int> part_of_element(m_.elements.size(), -1);
    for (std::size_t p = 0; p < parts_.size(); ++p)
      part_of_element[static_cast<std::size_t>(parts_[p].element)] = static_cast<int>(p);
    std::vector<int> system_of(parts_.size(), -1);
    for (std::size_t s = 0; s < m_.systems.size(); ++s)
      for (int e : m_.systems[s].elements) {
        // An element may be listed in several systems; the first one in the model's order takes
        // the part. Equipment gets no system, since it belongs to no pipeline.
        const int p = part_of_element[static_cast<std::size_t>(e)];
        if (p >= 0 && system_of[static_cast<std::size_t>(p)] < 0 && !parts_[static_cast<std::size_t>(p)].equipment)
          system_of[static_cast<std::size_t>(p)] = static_cast<int>(s);
      }
    // Runs of the parts in no system: joined through parts in no system.
    std::vector<int> run(parts_.size(), -1);
    int runs = 0;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      // A flood fill over the links. Equipment and parts of a system stop it, so two lines that
      // end on the same tank become two runs and not one.
      if (run[p] >= 0 || system_of[p] >= 0 || parts_[p].equipment) continue;
      std::vector<int> stack{static_cast<int>(p)};
      run[p] = runs;
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        for (const PartPort& port : parts_[static_cast<std::size_t>(at)].ports) {
          const int next = PeerPart(port.port);
          if (next < 0 || run[static_cast<std::size_t>(next)] >= 0 || system_of[static_cast<std::size_t>(next)] >= 0 ||
              parts_[static_cast<std::size_t>(next)].equipment)
            continue;
          // Marked when pushed, not when popped, so a part reachable by two ways is stacked once.
          run[static_cast<std::size_t>(next)] = runs;
          stack.push_back(next);
        }
      }
      ++runs;
    }
    // Each pipeline's parts, in the model's order.
    std::vector<int> system_group(m_.systems.size(), -1);
    std::vector<std::vector<int>> members;
    std::vector<std::string> names;
    std::vector<const IfcSystemData*> systems;
    group_.assign(parts_.size(), -1);
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      if (system_of[p] < 0) continue;
      // A reference into the table, so the number assigned below is remembered for the system's
      // other parts. A system gets its pipeline when its first part turns up; one with no kept
      // part gets none.
      int& g = system_group[static_cast<std::size_t>(system_of[p])];
      if (g < 0) {
        // names, systems and members grow together and share one index, the pipeline's number.
        // This line must run before names grows.
        g = static_cast<int>(names.size());
        const IfcSystemData& system = m_.systems[static_cast<std::size_t>(system_of[p])];
        names.push_back(IdText(system.name).empty() ? "SYSTEM-" + std::to_string(system.id) : IdText(system.name));
        systems.push_back(&system);
        members.emplace_back();
      }
    }
    // Systems in the model's order, then the runs.
    for (std::size_t p = 0; p < parts_.size(); ++p)
      if (system_of[p] >= 0) group_[p] = system_group[static_cast<std::size_t>(system_of[p])];
    for (std::size_t s = 0; s < m_.systems.size(); ++s)
      if (system_group[s] >= 0) Kept(m_.systems[s].entity, "pipeline", m_.systems[s].id);
    const int first_run = static_cast<int>(names.size());
    // Runs are numbered on from the systems. With two systems, run 0 becomes pipeline 2 and is
    // called RUN-1; a null system marks it as made by the import.
    for (int r = 0; r < runs; ++r) {
      names.push_back("RUN-" + std::to_string(r + 1));
      systems.push_back(nullptr);
      members.emplace_back();
    }
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      if (run[p] >= 0) group_[p] = first_run + run[p];
      // Equipment has neither system nor run, keeps -1 and so is in no pipeline's list.
      if (group_[p] >= 0) members[static_cast<std::size_t>(group_[p])].push_back(static_cast<int>(p));
    }
    if (runs > 0 && first_run > 0) Assume("pipeline", "parts in no IfcSystem make a pipeline of each connected run", 0);

    // Has to come before the loop below, since it may change the names in place to make them
    // unique and the pipelines take their ids from them.
    Ids(names);
    visited_.assign(parts_.size(), false);
    for (std::size_t g = 0; g < names.size(); ++g) {
      Pipeline line;
      line.id = names[g];
      line.system = systems[g];
      Walk(static_cast<int>(g), members[g], line.parts);
      pipelines_.push_back(line);
    }
  }

  // The part ids: the element's Name, else its Tag, else its entity and
  // number; unique across the model with its pipelines.
  void Ids(std::vector<std::string>& pipeline_names) {
    std::map<std::string, int> uses;
    const auto base = [&](const Part& part) {
      const IfcElementData& e = m_.elements[static_cast<std::size_t>(part.element)];
      if (!IdText(e.name).empty()) return IdText(e.name);
      if (!IdText(e.tag).empty()) return IdText(e.tag);
      return e.entity + "-" + std::to_string(e.id);
    };
    // Names are counted first, so that parts sharing one all get their number: two called V-101
    // with numbers 12 and 40 become V-101-12 and V-101-40, whichever comes first. Pipeline names
    // count too, so a part that shares one gives way.
    for (const Part& part : parts_) ++uses[base(part)];
    for (std::string& name : pipeline_names) ++uses[name];
    for (Part& part : parts_) {
      const IfcElementData& e = m_.elements[static_cast<std::size_t>(part.element)];
      part.id = base(part);
      // The number alone may still produce an id that is taken, which the underscore loop after it
      // settles.
      if (uses[part.id] > 1) part.id += "-" + std::to_string(e.id);
      while (!taken_.insert(part.id).second) part.id += "_";
    }
    // Two systems called LINE end up as LINE and LINE_. The set taken_ is used again in
    // ReferenceOf, so references stay distinct from parts and pipelines as well.
    for (std::string& name : pipeline_names)
      while (!taken_.insert(name).second) name += "_";
  }

  // parts holds indexes in the order of the walk, which is the order they are written in. system
  // is null for a pipeline made from a run.
  struct Pipeline {
    std::string id;
    const IfcSystemData* system = nullptr;
    std::vector<int> parts;
  };

  bool InGroup(int part, int g) const { return part >= 0 && group_[static_cast<std::size_t>(part)] == g; }

  // Where a walk starts: a part with a free end, the one whose free port
  // takes the flow in (SINK) first, else the first in the model's order.
  int Start(int g, const std::vector<int>& members, int* entry) const {
    // Returns -1 once all members are visited, which ends Walk. The starting rank of 9 lies above
    // both real ranks, so the first free port found is taken, and only a strictly better one
    // replaces it.
    int best = -1, best_port = -1, best_rank = 9;
    for (int p : members) {
      if (visited_[static_cast<std::size_t>(p)]) continue;
      const auto& ports = parts_[static_cast<std::size_t>(p)].ports;
      for (std::size_t i = 0; i < ports.size(); ++i) {
        // A port is free here when its neighbour is outside the pipeline. That covers an open end
        // as well as a link to equipment or to another pipeline.
        if (InGroup(PeerPart(ports[i].port), g)) continue;
        const int rank = PortOf(ports[i].port).flow == "SINK" ? 0 : 1;
        if (rank < best_rank) best = p, best_port = static_cast<int>(i), best_rank = rank;
      }
    }
    if (best < 0)  // a ring: start anywhere, the walk cuts it
      for (int p : members)
        if (!visited_[static_cast<std::size_t>(p)]) {
          best = p, best_port = 0;
          break;
        }
    *entry = best_port;
    return best;
  }

  // A depth-first walk with its own stack. The outer loop starts again for each piece of the
  // pipeline that is not connected to the earlier ones, so every member gets into order once.
  void Walk(int g, const std::vector<int>& members, std::vector<int>& order) {
    struct Step {
      int part, entry;  // entry: index of the port it is entered by
      int via;          // the model port it was reached from, -1 at a start
    };
    for (;;) {
      int entry = -1;
      const int start = Start(g, members, &entry);
      if (start < 0) return;
      std::vector<Step> stack{{start, entry, -1}};
      while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        // Two neighbours may each have stacked the same part before it was visited. The first
        // arrival keeps its link, and the later one is a loop that gets cut.
        if (visited_[static_cast<std::size_t>(step.part)]) {
          if (step.via >= 0) Drop(step.via);  // reached a second way: a loop
          continue;
        }
        visited_[static_cast<std::size_t>(step.part)] = true;
        Part& part = parts_[static_cast<std::size_t>(step.part)];
        // Orient moves the ports, so the entry's new index is needed below. Skipping that port
        // keeps the link just crossed from being taken for a loop.
        const int entered = Orient(part, step.entry);
        order.push_back(step.part);
        // The ports on from the entry, the run before the branches; pushed in
        // reverse, so the first is walked first.
        std::vector<int> on;
        for (int i = 0; i < static_cast<int>(part.ports.size()); ++i)
          if (i != entered) on.push_back(i);
        for (auto it = on.rbegin(); it != on.rend(); ++it) {
          const int port = part.ports[static_cast<std::size_t>(*it)].port;
          const int next = PeerPart(port);
          if (!InGroup(next, g)) continue;
          // In a ring of A, B and C started at A, the walk goes A, B, C, and C's other port leads
          // back to the visited A. The link between C and A is cut and the order stays A, B, C.
          if (visited_[static_cast<std::size_t>(next)]) {
            Drop(port);
            continue;
          }
          const int peer = peer_[static_cast<std::size_t>(port)];
          const auto& next_ports = parts_[static_cast<std::size_t>(next)].ports;
          // The index stays valid until the step is popped, because a part's ports are reordered
          // only when it is visited.
          int next_entry = 0;
          for (std::size_t k = 0; k < next_ports.size(); ++k)
            if (next_ports[k].port == peer) next_entry = static_cast<int>(k);
          stack.push_back({next, next_entry, port});
        }
      }
    }
  }

  // The entry port first; a part with a run entered by a branch keeps its
  // run first. Answers where the entry port is then.
  static int Orient(Part& part, int entry) {
    if (entry <= 0 || entry >= static_cast<int>(part.ports.size())) return entry < 0 ? -1 : 0;
    auto& ports = part.ports;
    const bool has_run = part.shape == Shape::Tee || part.shape == Shape::Cross || part.shape == Shape::Valve3 ||
                         part.shape == Shape::Valve4;
    // Entered by a branch, the ports stay as they are, so 0 and 1 still mean the run. The walk
    // then follows the run's two ends before another branch.
    if (has_run && entry >= 2) return entry;
    if (has_run || ports.size() == 2) {
      // A tee held as run A, run B, branch and entered by run B becomes run B, run A, branch. For
      // a two-port part the swap makes port 1 the inlet and port 2 the outlet.
      std::swap(ports[0], ports[static_cast<std::size_t>(entry)]);
      return 0;
    }
    std::rotate(ports.begin(), ports.begin() + entry, ports.begin() + entry + 1);
    return 0;
  }

  std::string SizeText(double mm) const {
    // Model lengths are in millimetres whatever the file's unit, so inches are worked out here:
    // 114.3 mm gives 4.5. Three decimals make equal sizes give equal text, which the size table
    // needs to list them once.
    if (m_.imperial) return Number(Round(mm / 25.4, 0.001)) + "in";
    return Number(Round(mm, 0.001)) + "mm";
  }

  // Runs after the walk, because the port names are positions in the order that Orient settled.
  // Problems are collected over a part's ports and reported once for the part.
  void Sizes() {
    for (Part& part : parts_) {
      const IfcElementData& e = m_.elements[static_cast<std::size_t>(part.element)];
      bool unsized = false;
      std::string unknown_style;
      bool no_style = false;
      for (std::size_t i = 0; i < part.ports.size(); ++i) {
        PartPort& port = part.ports[i];
        const IfcPortData& p = PortOf(port.port);
        port.name = part.equipment ? "N" + std::to_string(i + 1) : std::to_string(i + 1);
        // The port's own diameter comes first, so a reducer can have a different size at each end;
        // the element's common value fills in where the port has none.
        const auto diameter = p.nominal_diameter ? p.nominal_diameter : e.nominal_diameter;
        if (diameter) {
          port.size = SizeText(*diameter);
          // Pairs the size text with its bare number, in the same unit as the text, so the two
          // must be rounded alike.
          sizes_.Add({port.size, Number(m_.imperial ? Round(*diameter / 25.4, 0.001) : Round(*diameter, 0.001))});
        } else {
          unsized = true;
        }
        const std::string style = Trim(p.connection_type);
        if (style.empty()) {
          no_style = true;
        } else {
          // The style is kept even if no code is known for it, so that adding its row to the
          // mapping table is enough to make it work.
          port.style = style;
          const std::string code = EndCodeOf(style);
          if (code.empty()) {
            unknown_style = style;
          } else {
            end_styles_.Add({style, code});
          }
        }
      }
      // Equipment has its sizes and styles filled in, but missing ones are no loss, as it is not
      // drawn as a component.
      if (part.equipment) continue;
      if (unsized)
        Lost(part.what,
             "no NominalDiameter on a port nor in its common property set: its size is unknown, so the PCF leaves it "
             "out",
             e.id);
      if (!unknown_style.empty())
        Lost(part.what,
             "its ConnectionType \"" + unknown_style +
                 "\" names no ISOGEN end style import-ifc knows; add its row to "
                 "tables/ISOEndStyleMapping.csv",
             e.id);
      else if (no_style && part.shape != Shape::Pipe)
        Lost(part.what, "a port without ConnectionType: its end style is unknown, so its SKEY cannot be completed",
             e.id);
    }
  }

  Json Attributes(const std::map<std::string, std::string>& attributes) const {
    Json j = Json::object();
    for (const auto& [name, value] : attributes) j[name] = value;
    return j;
  }

  // The reference parts of one type object and symbol share.
  std::string ReferenceOf(const Part& part, Json& references) {
    const IfcElementData& e = m_.elements[static_cast<std::size_t>(part.element)];
    std::map<std::string, std::string> attributes = e.type_properties;
    // Set after the type's properties are copied, so these entries win over a property of the same
    // name.
    attributes[part.shape == Shape::Pipe ? "V_PartType" : "V_SubPartType"] = part.symbol;
    attributes["V_Standard"] = "";
    std::string item_code = e.type_name;
    // The manufacturer's article number is the better item code; an empty one counts as missing
    // and leaves the type's name in place.
    if (const auto it = e.type_properties.find("Pset_ManufacturerTypeInformation.ArticleNumber");
        it != e.type_properties.end() && !it->second.empty())
      item_code = it->second;
    if (!item_code.empty()) attributes["V_ItemCode"] = item_code;
    const std::string description = !e.type_description.empty() ? e.type_description : e.type_name;
    if (!description.empty()) attributes["V_Description"] = description;
    // The symbol is part of the key because one type object may serve parts of different shapes,
    // such as a straight and an angle valve, which need separate references.
    const std::string key = part.symbol + "\n" + std::to_string(e.type_id) + "\n" + Attributes(attributes).dump();
    if (const auto it = reference_ids_.find(key); it != reference_ids_.end()) return it->second;
    // Different type objects may share a name. The second "Elbow" becomes Elbow_, so the id alone
    // still tells them apart.
    std::string id = IdText(!e.type_name.empty() ? e.type_name : part.symbol);
    if (id.empty()) id = "REF";
    while (!taken_.insert(id).second) id += "_";
    reference_ids_[key] = id;
    Json j;
    j["id"] = id;
    j["type"] = RowOf(part.shape).part_type;
    j["attributes"] = Attributes(attributes);
    references.push_back(std::move(j));
    return id;
  }

  std::map<std::string, std::string> InstanceAttributes(const IfcElementData& e) const {
    // The property sets go in first and the element's own fields after them, so a property named
    // like one of the keys below is overwritten. Empty fields are left out.
    std::map<std::string, std::string> a = e.properties;
    if (!e.name.empty()) a["V_Name"] = e.name;
    if (!e.tag.empty()) a["V_Tag"] = e.tag;
    if (!e.global_id.empty()) a["IFC GlobalId"] = e.global_id;
    if (!e.description.empty()) a["IFC Description"] = e.description;
    if (!e.object_type.empty()) a["IFC ObjectType"] = e.object_type;
    a["IFC Entity"] = e.entity + " #" + std::to_string(e.id);
    return a;
  }

  Json PortJson(const Part& part, const PartPort& port) const {
    const IfcPortData& p = PortOf(port.port);
    Json j;
    j["name"] = port.name;
    j["position"] = Point(p.at);
    j["direction"] = Point(p.dir);
    const int peer = peer_[static_cast<std::size_t>(port.port)];
    // Both ends of a link write it, each naming the other. Reading it from peer_ means that loops
    // cut in the walk do not appear, and the ids and port names must already be final.
    if (peer >= 0) {
      const Part& other = parts_[static_cast<std::size_t>(port_part_[static_cast<std::size_t>(peer)])];
      for (const PartPort& op : other.ports)
        if (op.port == peer) j["connected"] = other.id + ":" + op.name;
    }
    std::map<std::string, std::string> a = p.properties;
    if (!port.size.empty()) a["V_NominalSize"] = port.size;
    if (!port.style.empty()) a["V_EndStyle"] = port.style;
    if (!p.flow.empty()) a["IFC FlowDirection"] = p.flow;
    if (!p.system_type.empty()) a["IFC SystemType"] = p.system_type;
    if (!p.name.empty()) a["V_Name"] = p.name;
    a["IFC Entity"] = "IfcDistributionPort #" + std::to_string(p.id);
    j["attributes"] = Attributes(a);
    (void)part;
    return j;
  }

  std::variant<IfcImportResult, std::string> Write() {
    Table symbols{"PipingSymbol,ISOSymbol,ISOComponent", {}, {}};
    Table options{"COMPONENT-IDENTIFIER,COMPONENT-OPTION", {}, {}};
    // Filled by ReferenceOf while the parts are written, which is why the references join the
    // model only after the pipelines are done.
    Json references = Json::array();
    Json lines = Json::array();
    int part_count = 0;
    for (const Pipeline& line : pipelines_) {
      Json parts = Json::array();
      for (int index : line.parts) {
        const Part& part = parts_[static_cast<std::size_t>(index)];
        const IfcElementData& e = m_.elements[static_cast<std::size_t>(part.element)];
        const ShapeRow& row = RowOf(part.shape);
        symbols.Add({part.symbol, row.skey, row.iso_component});
        options.Add({row.keyword, "NAME"});
        Json j;
        j["id"] = part.id;
        j["type"] = row.part_type;
        j["reference"] = ReferenceOf(part, references);
        std::map<std::string, std::string> instance = InstanceAttributes(e);
        // The first port is the one the walk entered by, or a run end for a part entered by a
        // branch, so a reducer takes the size of its inlet.
        if (!part.ports.empty() && !part.ports[0].size.empty()) instance["V_NominalSize"] = part.ports[0].size;
        // The first port with a style speaks for the whole part. A pipe is left out, as its two
        // ends are given in its route.
        if (part.shape != Shape::Pipe)
          for (const PartPort& port : part.ports)
            if (!port.style.empty()) {
              instance["V_EndStyle"] = port.style;
              break;
            }
        j["attributes"] = Attributes(instance);
        j["ports"] = Json::array();
        for (const PartPort& port : part.ports) j["ports"].push_back(PortJson(part, port));
        if (part.shape == Shape::Pipe) {
          Json route;
          // The points follow the port order, so a pipe runs in the direction of the walk.
          route["points"] = Json::array({Point(PortOf(part.ports[0].port).at), Point(PortOf(part.ports[1].port).at)});
          // The list is by position, so it is written only when both ends are known.
          if (!part.ports[0].style.empty() && !part.ports[1].style.empty())
            route["end_styles"] = Json::array({part.ports[0].style, part.ports[1].style});
          j["route"] = route;
        }
        parts.push_back(std::move(j));
        ++part_count;
      }
      std::map<std::string, std::string> attributes{{"V_Name", line.id}};
      if (line.system != nullptr) {
        // The id had its colons replaced and may carry a suffix; the system's name is kept here as
        // the model gives it.
        attributes["V_Name"] = line.system->name.empty() ? line.id : line.system->name;
        attributes["IFC Entity"] = line.system->entity + " #" + std::to_string(line.system->id);
        if (!line.system->predefined.empty()) attributes["IFC PredefinedType"] = line.system->predefined;
        if (!line.system->description.empty()) attributes["IFC Description"] = line.system->description;
      }
      Json line_json;
      line_json["id"] = line.id;
      line_json["attributes"] = Attributes(attributes);
      line_json["parts"] = std::move(parts);
      lines.push_back(std::move(line_json));
    }
    Json equipment = Json::array();
    for (const Part& part : parts_) {
      if (!part.equipment) continue;
      const IfcElementData& e = m_.elements[static_cast<std::size_t>(part.element)];
      Json j;
      j["id"] = part.id;
      j["type"] = "ORNEquipment";
      std::map<std::string, std::string> attributes = InstanceAttributes(e);
      // insert does not overwrite, so an element's own value stands against the type's value of
      // the same name.
      attributes.insert(e.type_properties.begin(), e.type_properties.end());
      if (!attributes.count("V_Name")) attributes["V_Name"] = part.id;
      j["attributes"] = Attributes(attributes);
      j["ports"] = Json::array();
      for (const PartPort& port : part.ports) j["ports"].push_back(PortJson(part, port));
      equipment.push_back(std::move(j));
    }
    int connections = 0;
    // connection_of_ still holds the links cut as loops. Comparing with peer_ leaves just those
    // that survived.
    for (const auto& [ports, id] : connection_of_)
      if (peer_[static_cast<std::size_t>(ports.first)] == ports.second) {
        Kept("IfcRelConnectsPorts", "connection", id);
        ++connections;
      }
    int port_count = 0;
    for (const Part& part : parts_)
      for (const PartPort& port : part.ports) {
        Kept("IfcDistributionPort", "port", PortOf(port.port).id);
        ++port_count;
      }

    Json model;
    model["format"] = 1;
    model["units"] = "mm";
    model["description"] = "Imported from " + name_ + " (" + m_.schema + ") by pcfgen import-ifc";
    if (!m_.project_name.empty()) model["root"] = {{"id", "ROOT"}, {"attributes", {{"V_Name", m_.project_name}}}};
    model["references"] = std::move(references);
    // Counted before the move below, after which the array's content is gone.
    const int equipment_count = static_cast<int>(equipment.size());
    if (!equipment.empty()) model["equipment"] = std::move(equipment);
    model["pipelines"] = std::move(lines);

    IfcImportResult result;
    result.schema = m_.schema;
    result.unit = m_.unit;
    auto& files = result.project.files;
    files["model.json"] = model.dump(2) + "\n";
    // The generated tables are written after the starter files, so where a path occurs in both,
    // the generated one stands.
    for (const starter::StarterFile& file : starter::FilesOf("ifc"))
      files[std::string(file.path)] = std::string(file.text);
    files["tables/ISOSymbols.csv"] = symbols.Text();
    files["tables/ISOComponentOptions.csv"] = options.Text();
    files["tables/ISOEndStyleMapping.csv"] = end_styles_.Text();
    files["tables/ISONominalSizeMapping.csv"] = sizes_.Text();
    // Must agree with SizeText and the size table: an imperial model has its sizes in inches
    // there, and this table declares them as such. Weight and bolts do not depend on the model's
    // unit.
    const std::string length = m_.imperial ? "in" : "mm";
    files["tables/ISOUnitMapping.csv"] = "Dimension,ISOGenUnit\nNominalSize," + length + "\nCo-ordinates," + length +
                                         "\nLength," + length + "\nWeight,kg\nBolt diameter,mm\nBolt length,mm\n";
    result.project.folders = {"isogen/Imported/Final-Basic", "tmp"};
    result.pipelines = static_cast<int>(pipelines_.size());
    result.equipment = equipment_count;
    result.parts = part_count;
    // The maps are sorted, so the lines come out by subject and then by reason, the same for every
    // run over the same model.
    const auto list = [](const std::map<Key, std::vector<long long>>& from, std::vector<IfcReportLine>& to) {
      for (const auto& [key, ids] : from) to.push_back({key.first, key.second, ids});
    };
    list(kept_, result.kept);
    list(assumed_, result.assumed);
    list(noted_, result.noted);
    list(not_read_, result.not_read);
    list(lost_, result.lost);
    // Counts of instances read past are the file's, not one per id listed.
    for (IfcReportLine& line : result.not_read)
      if (const auto it = counts_not_read_.find(line.what); it != counts_not_read_.end() && line.ids.size() == 1)
        line.ids.resize(static_cast<std::size_t>(it->second.first), 0), line.ids[0] = it->second.second;
    return result;
  }

  const IfcModelData& m_;
  std::string name_;
  std::vector<Part> parts_;
  std::vector<int> port_part_;  // model port -> part, -1 none
  std::vector<int> peer_;       // model port -> the model port it is connected to
  std::map<std::pair<int, int>, long long> connection_of_;
  std::vector<Pipeline> pipelines_;
  std::vector<int> group_;     // part -> its pipeline
  std::vector<bool> visited_;  // parts walked
  // Shared by parts, pipelines and references, since ids must be unique across all three.
  std::set<std::string> taken_;
  std::map<std::string, std::string> reference_ids_;
  Table sizes_{"NominalSize,ISOGenSize", {}, {}};
  Table end_styles_{"EndStyle,ISOgenEndStyle", {}, {}};
  std::map<Key, std::vector<long long>> kept_, assumed_, noted_, not_read_, lost_;
  std::map<std::string, std::pair<int, long long>> counts_not_read_;
};

}  // namespace

// The text alternative is the refusal, given when no element could be used. The name serves only
// the model's description.
std::variant<IfcImportResult, std::string> ImportIfc(const IfcModelData& model, const std::string& name) {
  return Builder(model, name).Run();
}

// The sections have a fixed order, with the losses last. "lost: nothing" is written out, so a
// complete import can be told from a report that was cut short.
std::string RenderIfcReport(const IfcImportResult& r) {
  std::ostringstream out;
  out << "imported: " << r.pipelines << (r.pipelines == 1 ? " pipeline, " : " pipelines, ") << r.parts
      << (r.parts == 1 ? " part" : " parts");
  if (r.equipment > 0) out << ", " << r.equipment << (r.equipment == 1 ? " equipment item" : " equipment items");
  out << " (" << r.schema << ", lengths in " << r.unit << ")\n";
  for (const auto& l : r.kept) out << ReportLineText("kept: ", l);
  for (const auto& l : r.assumed) out << ReportLineText("assumed: ", l);
  for (const auto& l : r.noted) out << ReportLineText("noted: ", l);
  for (const auto& l : r.not_read) out << ReportLineText("not read: ", l);
  for (const auto& l : r.lost) out << ReportLineText("lost: ", l);
  if (r.lost.empty()) out << "lost: nothing\n";
  return out.str();
}

}  // namespace ifcimport
