// Line ends from the end-connection records and the unmatched ends.
#include "line_ends.h"

#include <cmath>
#include <map>
#include <set>

#include "point_key.h"

namespace sketchrun {

using pcfread::AttributeValue;
using pcfread::PointKind;
using pcfread::PointLine;
using pcfread::Record;
using pcfread::TrimBlanks;

namespace {

// A continuation names its line; pcfgen writes "Spool: S Pipe Line: L".
std::string LineName(const std::string& reference) {
  // "Spool: S Pipe Line: L" gives "L"; a reference without the marker is returned whole.
  const std::string marker = "Pipe Line:";
  const std::size_t at = reference.find(marker);
  if (at == std::string::npos) return reference;
  return std::string(TrimBlanks(reference.substr(at + marker.size())));
}

// rfind with position 0 is a prefix test, so longer keywords that begin with these words match
// too.
bool Closes(const Record& r) { return r.keyword.rfind("FLANGE-BLIND", 0) == 0 || r.keyword.rfind("CAP", 0) == 0; }

}  // namespace

// Zero is judged on the formatted text, not on `z`: in millimetres -0.04 formats as "0" and gives
// "EL 0" without a sign.
std::string Elevation(double z, const LengthStyle& length) {
  const std::string text = FormatLength(std::fabs(z), length);
  const bool zero = text == "0" || text == "0\"";
  return "EL " + (zero ? text : (z < 0 ? "-" : "+") + text);
}

std::vector<LineEnd> LineEnds(const Pipeline& line, const LengthStyle& length) {
  std::vector<LineEnd> out;
  std::set<PointKey> connected;
  // The connection records go first, because the points they collect in `connected` keep the same
  // ends from being reported as open further down.
  for (const Record* r : line.others) {
    const bool equipment = r->keyword == "END-CONNECTION-EQUIPMENT", pipeline = r->keyword == "END-CONNECTION-PIPELINE";
    if ((!equipment && !pipeline) || r->points.empty()) continue;
    const pcfread::Point3 at = r->points.front().at;
    std::string name = equipment ? AttributeValue(*r, "CONNECTION-REFERENCE") : LineName(AttributeValue(*r, "PIPELINE-REFERENCE"));
    if (name.empty()) name = equipment ? "EQUIPMENT" : "ANOTHER LINE";
    out.push_back({at, (equipment ? "" : "CONT. ") + name + "  " + Elevation(at.z, length)});
    connected.insert(KeyOf(at));
  }
  // How many records meet at each joint (a weld's two ends are one).
  std::map<PointKey, int> meeting;
  // `own` is a set, so a record counts once at a point even if two of its ends share it.
  for (const Record* r : line.components) {
    std::set<PointKey> own;
    for (const PointLine& p : r->points)
      if (p.kind == PointKind::End || p.kind == PointKind::Branch1 || p.kind == PointKind::Branch2) own.insert(KeyOf(p.at));
    for (const PointKey& k : own) ++meeting[k];
  }
  std::set<PointKey> marked;
  for (const Record* r : line.components) {
    // Closing parts are skipped only here. They were counted in `meeting`, so the pipe end they
    // close has two records and is not reported either.
    if (Closes(*r)) continue;
    for (const PointLine& p : r->points) {
      if (p.kind != PointKind::End && p.kind != PointKind::Branch1 && p.kind != PointKind::Branch2) continue;
      const PointKey k = KeyOf(p.at);
      // The insert comes last so that only a point about to be reported is marked; a point shared
      // by two ends of one record is reported once.
      if (meeting[k] != 1 || connected.count(k) || !marked.insert(k).second) continue;
      out.push_back({p.at, "OPEN END  " + Elevation(p.at.z, length)});
    }
  }
  return out;
}

}  // namespace sketchrun
