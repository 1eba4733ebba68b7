// The records a sketch passes over, counted by keyword.
#include "not_drawn.h"

#include <string_view>
#include <unordered_map>

namespace sketchrun {

using pcfread::Record;
using pcfread::RecordKind;

namespace {

// Records without a symbol of their own that the sheet still uses: bolts and
// insulation in the bill, end connections as labels at their ends.
bool UsedBySheet(std::string_view keyword) {
  return keyword == "BOLT" || keyword == "INSULATION-SYMBOL" || keyword == "END-CONNECTION-EQUIPMENT" ||
         keyword == "END-CONNECTION-PIPELINE";
}

}  // namespace

std::vector<NotDrawn> RecordsNotDrawn(const pcfread::PcfDocument& doc) {
  std::vector<NotDrawn> out;
  std::unordered_map<std::string, std::size_t> index;
  for (const Record& r : doc.records) {
    if (r.kind == RecordKind::Header || r.kind == RecordKind::Section) continue;
    // A component is drawn from its points (a support from its CO-ORDS).
    if (r.kind == RecordKind::Component && !r.points.empty()) continue;
    if (UsedBySheet(r.keyword)) continue;
    const auto [at, added] = index.try_emplace(r.keyword, out.size());
    if (added) out.push_back({r.keyword, 0});
    ++out[at->second].count;
  }
  return out;
}

std::string NotDrawnLogLine(const std::vector<NotDrawn>& not_drawn) {
  if (not_drawn.empty()) return {};
  std::string line = "Not drawn:";
  for (std::size_t i = 0; i < not_drawn.size(); ++i)
    line += (i ? ", " : " ") + std::to_string(not_drawn[i].count) + " " + not_drawn[i].keyword;
  return line + " (a sketch draws components with points)";
}

}  // namespace sketchrun
