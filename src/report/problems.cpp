// Kinds and fixes of problems: one table for the PCF's, one for the log's.
#include "report/problems.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace report {
namespace {

// Sorts the lint's findings and the log's entries into groups ready to print. Both functions keep
// a map from a group's key to its position in the result and open a group when its key first
// appears, so groups stand in order of appearance. For the PCF, a table of message fragments gives
// both kind and fix; for the log, the heading is the kind and the table gives only the fix. The
// facts tie an item to a component, by line for the PCF and by leading id for the log.
struct Kind {
  std::string_view fragment;  // in the message
  std::string_view kind;
  std::string_view fix;
};

// The lint's messages (docs/lint.md), the first fragment found naming the kind.
constexpr Kind kPcfKinds[] = {
    {"read as Windows-1252", "Text that is not UTF-8", "Save the file as UTF-8."},
    {"misplaced at the left margin", "Header lines at the left margin",
     "Indent the line under the PIPELINE-REFERENCE it belongs to."},
    {"read as the message of", "Messages without CO-ORDS", "Give the message the CO-ORDS of what it describes."},
    {"listed nowhere", "Item codes without a MATERIALS section", "Write a MATERIALS section listing the item codes."},
    {"does not meet", "Ends that do not meet",
     "Move the end onto its neighbour's, or start the separate piece with its own PIPELINE-REFERENCE "
     "(pcfgen lint --tolerance sets how near is near enough)."},
    {"without a bore", "Point lines without a bore",
     "Write the bore after the three co-ordinates of each END-POINT and BRANCH1-POINT."},
    {"is not listed under MATERIALS", "Item codes that MATERIALS does not list",
     "List the item code under MATERIALS, or correct the code on the component."},
    {"END-POINT line", "Records with the wrong number of END-POINTs",
     "Give the record the END-POINT lines its kind has (docs/lint.md lists them)."},
    {" without CENTRE-POINT", "Records without the points of their kind",
     "Add the point line the record's kind cannot do without."},
    {" without BRANCH1-POINT", "Records without the points of their kind",
     "Add the point line the record's kind cannot do without."},
    {" without CO-ORDS", "Records without the points of their kind",
     "Add the point line the record's kind cannot do without."},
    {"unknown keyword", "Unknown keywords",
     "Correct the keyword; a record of a keyword no reader knows is passed over, its lines with it."},
    {"malformed ", "Malformed point lines",
     "Write three numbers after the point's label, then the bore where the point has one."},
    {"too far out", "Co-ordinates out of range", "Write co-ordinates within 1e12 of the origin."},
    {"a tab;", "Tabs", "Separate the fields with blanks."},
    {"a decimal comma", "Decimal commas", "Write the numbers with a decimal point."},
    {"UNITS-", "Units", "Write the UNITS- lines with one of the units the message names, before the records."},
    {"a unit of", "Units", "Write the UNITS- lines with one of the units the message names, before the records."},
    {"which has no points", "Point lines in header records", "Move the point line into a component record."},
    {"line break of CR alone", "Line ends", "End the lines in LF or CR LF."},
    {"byte order mark", "Byte order mark", "Save the file as plain text without a byte order mark."},
    {"indented line before", "Lines before the first keyword", "Start the file with a keyword line."},
};
// Findings that match no fragment are gathered under this kind instead of being dropped.
constexpr std::string_view kOtherPcf = "Other problems";
constexpr std::string_view kOtherPcfFix = "pcfgen lint names each with its line (docs/lint.md).";

// The log's texts as the default catalog writes them, and what mends each.
constexpr Kind kLogKinds[] = {
    {"The attribute value could not be resolved", "",
     "Give the attribute a value in tables/ISOAttributeMapping.csv or the business rule, or make it "
     "USER-DEFINED there."},
    {"ISO-BoltMapping", "",
     "Add a row for the part and its size to tables/ISOBoltMapping.csv; a part without a flanged end needs "
     "none."},
    {"ISO-BoltAttributeMapping", "", "Add the bolt's values to tables/ISOBoltAttributeValues.csv."},
    {"No ISO symbol was found", "", "Give the part type a row in tables/ISOSymbols.csv."},
    {"no valid ISO component type", "", "Give the part type a valid ISO type in tables/ISOSymbols.csv."},
    {"could not be written to the PCF", "", "The reason stands after each; pcfgen check PROJECT names the row or part to mend."},
    {"end style has no mapping", "", "Add the end style to tables/ISOEndStyleMapping.csv."},
    {"component options could not be mapped", "", "Add the part's options row to its options table."},
};
// For headings in which no fragment of kLogKinds is found.
constexpr std::string_view kLogFix = "pcfgen check PROJECT names the table row or model part to mend.";

// The id an entry begins with: "ID OR SYMBOL (reason)", "ID (reason)" or "ID".
std::string LeadingId(const std::string& text) {
  // A marker that is not found gives npos, the largest value, so min picks the marker that comes
  // first, and with neither present substr keeps the whole text. "P-1 OR ELBOW (no row)" gives
  // "P-1".
  std::size_t end = text.find(" OR ");
  end = std::min(end, text.find(" ("));
  return text.substr(0, end);
}

}  // namespace

// The table is scanned from the top and the first fragment found wins, so its order matters: a
// message holding both "without a bore" and "END-POINT line" is filed under the former. Rows with
// the same kind text share a group, whose fix comes from the finding that opened it; such rows
// should therefore carry the same fix.
std::vector<ProblemGroup> GroupPcfProblems(const std::vector<pcfread::PcfError>& findings, const PcfFacts& facts) {
  std::vector<ProblemGroup> groups;
  // The flag in the key keeps notes and problems of one kind apart. The views point at string
  // literals, so they stay valid however the findings are stored.
  std::map<std::pair<bool, std::string_view>, std::size_t> index;
  for (const pcfread::PcfError& p : findings) {
    const bool note = p.severity == pcfread::Severity::Note;
    std::string_view kind = kOtherPcf, fix = kOtherPcfFix;
    for (const Kind& k : kPcfKinds) {
      if (p.message.find(k.fragment) == std::string::npos) continue;
      kind = k.kind;
      fix = k.fix;
      break;
    }
    // groups.size() is the index a new group takes at the push_back below; for a known key emplace
    // changes nothing and returns the existing position.
    auto [it, added] = index.emplace(std::make_pair(note, kind), groups.size());
    if (added) groups.push_back({false, note, std::string(kind), std::string(fix), {}});
    groups[it->second].items.push_back({p.message, p.line, p.line > 0 ? facts.ComponentAt(p.line) : -1});
  }
  return groups;
}

// An entry about a component gets an item of its own even when its text repeats. Entries about
// none are folded by text within their group: the first keeps its line number and its count rises,
// so three equal texts give one item with a count of 3.
std::vector<ProblemGroup> GroupLogEntries(const std::vector<LogEntry>& entries, const PcfFacts& facts) {
  std::vector<ProblemGroup> groups;
  std::map<std::string, std::size_t> index;
  std::map<std::pair<std::size_t, std::string>, std::size_t> texts;  // (group, text) -> item
  for (const LogEntry& e : entries) {
    auto [it, added] = index.emplace(e.heading, groups.size());
    if (added) {
      std::string_view fix = kLogFix;
      for (const Kind& k : kLogKinds)
        if (e.heading.find(k.fragment) != std::string::npos) {
          fix = k.fix;
          break;
        }
      groups.push_back({true, false, e.heading, std::string(fix), {}});
    }
    // Taken after the push_back above, which may move the groups and would leave an earlier
    // reference dangling.
    ProblemGroup& g = groups[it->second];
    const int component = facts.ComponentWithId(LeadingId(e.text));
    if (component < 0) {
      // Stores the position the item takes at the push_back below. A position stays right while
      // the items grow, where a pointer might not.
      auto [same, first] = texts.emplace(std::make_pair(it->second, e.text), g.items.size());
      if (!first) {
        ++g.items[same->second].count;
        continue;
      }
    }
    g.items.push_back({e.text, e.line, component});
  }
  return groups;
}

}  // namespace report
