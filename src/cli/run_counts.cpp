// Counting a run from what it was handed and what its error log says.
#include "cli/run_counts.h"

#include "report/html.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "filehost/project/session.h"
#include "host/design.h"

namespace pcfgen::cli {
namespace {

// How the counts line names the log's kinds of entry; other keys are named as they are.
struct KindWords {
  // Matched whole and case-sensitively against a log entry's key.
  std::string_view key;
  const char* one;
  const char* many;
};
// Searched from the top by Words; no key appears twice, so the order of the rows does not affect
// the text. Both forms are spelled out because the plural is not always an added "s": "record not
// built yet" becomes "records not built yet".
constexpr KindWords kKinds[] = {
    {"PcfGenerationERR_1001", "not written", "not written"},
    {"SymbolNotFound", "without a symbol", "without a symbol"},
    {"InvalidSymbolName", "without an ISO component type", "without an ISO component type"},
    {"RecordWriterNotBuilt", "record not built yet", "records not built yet"},
    {"ISOAttributeMappingError", "unresolved value", "unresolved values"},
    {"ISOBoltMappingError", "no bolt set", "no bolt set"},
    {"ISOBoltAttributeError", "bolt set without attributes", "bolt sets without attributes"},
    {"ComponentOptionMappingError", "no component options", "no component options"},
    {"EndStyleMappingError", "end style without a code", "end styles without a code"},
    {"NominalSizeError", "size not read", "sizes not read"},
    {"EndPositionDataError", "end positions not computed", "end positions not computed"},
    {"EndPositionDataErrorForBranches", "branch geometry not computed", "branch geometries not computed"},
    {"PortDataError", "bend centre not computed", "bend centres not computed"},
    {"FabricationDataError", "bend geometry not computed", "bend geometries not computed"},
    {"PipeRouteError", "route not read", "routes not read"},
    {"SupplInfoInformationErr", "supplementary attributes not resolved", "supplementary attributes not resolved"},
};

// Ids named on the line before "and N more".
constexpr std::size_t kIdsShown = 5;

// The count only picks the form; the caller prints the number itself. A key missing from the table
// comes back unchanged, so a new kind of log entry still shows up in the counts line.
std::string Words(const std::string& key, int n) {
  for (const auto& k : kKinds)
    if (k.key == key) return n == 1 ? k.one : k.many;
  return key;
}

// With seven components it gives five ids and then " and 2 more"; with exactly five there is no
// tail. An empty list gives an empty string, though DescribeCounts calls it only for lists that
// hold something.
std::string Ids(const std::vector<const filehost::DroppedComponent*>& dropped) {
  std::string text;
  for (std::size_t i = 0; i < dropped.size() && i < kIdsShown; ++i) text += (i == 0 ? "" : ", ") + dropped[i]->id;
  if (dropped.size() > kIdsShown) text += " and " + std::to_string(dropped.size() - kIdsShown) + " more";
  return text;
}

// A file that cannot be opened gives an empty string: inserting its buffer only sets the fail
// state of the string stream and throws nothing. CountRun relies on this to treat an unreadable
// log as one without entries.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// CountsJson calls this once with each value of `partly`, so every dropped component lands in
// exactly one of the two arrays. With no match the result is "[]".
std::string DroppedJson(const filehost::RunLog& log, bool partly) {
  std::string out = "[";
  bool first = true;
  for (const auto& d : log.dropped) {
    if (d.partly_written != partly) continue;
    out += std::string(first ? "" : ", ") + "{\"id\": " + JsonString(d.id) + ", \"symbol\": " + JsonString(d.symbol) +
           ", \"key\": " + JsonString(d.key) + ", \"reason\": " + JsonString(d.reason) + "}";
    // Cleared only after an element is written, so components skipped by the filter leave no stray
    // comma.
    first = false;
  }
  return out + "]";
}

}  // namespace

// Partly written components are in log.dropped too, so this counts only those written whole: 62
// selected with 1 left out and 2 partly written gives 59.
std::size_t RunCounts::Written() const {
  const std::size_t dropped = log.dropped.size();
  // The sizes are unsigned: with 3 selected and 4 dropped the subtraction would wrap to a huge
  // number, so the result stops at 0.
  return dropped >= selected ? 0 : selected - dropped;
}

std::size_t SelectedComponents(const ORNListValORNBaseUnknown_var& selection) {
  std::size_t n = 0;
  for (const auto& object : selection) {
    bool route_only = false;
    // An object is skipped only when it is a route, the call succeeds and the answer is true. One
    // that is no route, or whose IsRouteOnly call fails, is counted.
    if (auto route = Query<ORNIFluRouteOcc>(object); route && SUCCEEDED(route->IsRouteOnly(&route_only)) && route_only)
      continue;
    ++n;
  }
  return n;
}

RunCounts CountRun(const filehost::Session& session, std::size_t selected, const std::string& log) {
  RunCounts counts;
  counts.selected = selected;
  // The session comes in as const, and the cast is there only to call GetCatalogs on it.
  counts.log = filehost::ReadRunLog(ReadText(log), const_cast<filehost::Session&>(session).GetCatalogs());
  return counts;
}

std::string DescribeCounts(const RunCounts& counts) {
  std::vector<const filehost::DroppedComponent*> left_out, partly;
  // The pointers refer to elements of counts.log.dropped, which stays unchanged for the whole
  // call, so nothing is copied.
  for (const auto& d : counts.log.dropped) (d.partly_written ? partly : left_out).push_back(&d);
  std::string text = std::to_string(counts.Written()) + " of " + std::to_string(counts.selected) +
                     (counts.selected == 1 ? " component written" : " components written");
  if (!left_out.empty()) text += ", " + std::to_string(left_out.size()) + " left out (" + Ids(left_out) + ")";
  if (!partly.empty()) text += ", " + std::to_string(partly.size()) + " partly written (" + Ids(partly) + ")";
  const std::size_t entries = counts.Entries();
  // Without entries there are no kinds to list and no log to point to, so the line ends here.
  if (entries == 0) return text + "; no log entries";
  text += "; " + std::to_string(entries) + (entries == 1 ? " log entry" : " log entries");
  // The most frequent kind first.
  const auto by_key = counts.log.CountsByKey();
  // Copied into a vector because sorting needs random access. Kinds with equal counts keep the
  // order CountsByKey gave them, so the same log gives the same line.
  std::vector<std::pair<std::string, int>> kinds(by_key.begin(), by_key.end());
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  text += " (";
  bool first = true;
  for (const auto& [key, n] : kinds) {
    text += (first ? "" : ", ") + std::to_string(n) + " " + Words(key, n);
    first = false;
  }
  return text + "), see the error log";
}

std::string CountsJson(const RunCounts& counts) {
  std::string by_key = "{";
  bool first = true;
  // Keys stay as the log has them, in the order of CountsByKey; the wording and the sorting by
  // frequency belong to DescribeCounts alone.
  for (const auto& [key, n] : counts.log.CountsByKey()) {
    by_key += std::string(first ? "" : ", ") + JsonString(key) + ": " + std::to_string(n);
    first = false;
  }
  by_key += "}";
  return "\"components\": {\"selected\": " + std::to_string(counts.selected) +
         ", \"written\": " + std::to_string(counts.Written()) + ", \"left_out\": " + DroppedJson(counts.log, false) +
         ", \"partly_written\": " + DroppedJson(counts.log, true) + "}, \"log_entries\": {\"total\": " +
         std::to_string(counts.Entries()) + ", \"by_key\": " + by_key + "}";
}

std::string JsonString(const std::string& text) { return report::Json(text, false); }

}  // namespace pcfgen::cli
