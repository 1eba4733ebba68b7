// The components and pipelines of a PCF as the sketch numbers them.
#include "report/pcf_facts.h"

#include <algorithm>

namespace report {
namespace {

using pcfread::Family;
using pcfread::Record;
using pcfread::RecordKind;

// Gathers from a PCF what the rest of the report looks up by index. ReadFacts walks the records in
// file order, opens a pipeline at each PIPELINE-REFERENCE and files components under the latest
// one; a second pass adds bills of materials and cut lists. ComponentAt's binary search relies on
// that order, and by_id and the pipelines hold indexes into the components, so the vector must not
// be reordered afterwards.
std::string IdOf(const Record& r) {
  for (const char* label : kIdAttributes) {
    std::string value = pcfread::AttributeValue(r, label);
    if (!value.empty()) return value;
  }
  return r.keyword + " at line " + std::to_string(r.line);
}

}  // namespace

int PcfFacts::ComponentAt(int line) const {
  const auto it = std::upper_bound(components.begin(), components.end(), line,
                                   [](int l, const ComponentFacts& c) { return l < c.first_line; });
  if (it == components.begin()) return -1;
  const auto& c = *(it - 1);
  return line <= c.last_line ? static_cast<int>(it - 1 - components.begin()) : -1;
}

int PcfFacts::ComponentWithId(const std::string& id) const {
  const auto it = by_id.find(id);
  return it == by_id.end() ? -1 : it->second;
}

PcfFacts ReadFacts(const std::string& text, const std::string& file) {
  PcfFacts facts;
  facts.reading = pcfread::ReadPcfKeepingOn(text, file);
  // A last line without a newline counts too: "a\nb" and "a\nb\n" both have two lines.
  facts.line_count = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                     (!text.empty() && text.back() != '\n' ? 1 : 0);
  const auto& records = facts.reading.doc.records;
  const sketchrun::Materials materials(facts.reading.doc);

  // A record's lines run to the line before the next record's keyword,
  // blank lines at its end left out.
  std::vector<bool> blank(static_cast<std::size_t>(facts.line_count) + 2, true);
  int number = 1;
  for (const char c : text) {
    if (c == '\n') ++number;
    else if (c != ' ' && c != '\r' && c != '\t') blank[static_cast<std::size_t>(number)] = false;
  }
  const auto last_line = [&](std::size_t i) {
    int end = i + 1 < records.size() ? records[i + 1].line - 1 : facts.line_count;
    while (end > records[i].line && blank[static_cast<std::size_t>(end)]) --end;
    // A next record on the same line would put the end before the record's own line.
    return std::max(end, records[i].line);
  };

  int welds = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    if (r.keyword.rfind("UNITS-", 0) == 0) facts.units.emplace_back(r.keyword, std::string(pcfread::TrimBlanks(r.value)));
    if (r.keyword == "PIPELINE-REFERENCE") {
      PipelineFacts p;
      p.name = std::string(pcfread::TrimBlanks(r.value));
      p.line = r.line;
      for (const auto& a : r.lines) p.header.emplace_back(a.label, std::string(pcfread::TrimBlanks(a.value)));
      facts.pipelines.push_back(std::move(p));
      continue;
    }
    if (r.kind != RecordKind::Component) continue;
    if (facts.pipelines.empty()) facts.pipelines.emplace_back();
    ComponentFacts c;
    c.record = i;
    c.first_line = r.line;
    c.last_line = last_line(i);
    c.id = IdOf(r);
    c.pipeline = static_cast<int>(facts.pipelines.size()) - 1;
    // The sketch's numbers: welds W1, W2, ... through the drawing unless
    // they carry their own, item balloons by the MATERIALS section.
    if (r.family == Family::Weld && !r.points.empty()) {
      // Counted even when the weld carries its own number: if the second of three is marked F7,
      // they read W1, F7, W3.
      ++welds;
      c.weld = pcfread::AttributeValue(r, "WELD-NUMBER");
      if (c.weld.empty()) c.weld = pcfread::AttributeValue(r, "WELD-NO");
      if (c.weld.empty()) c.weld = "W" + std::to_string(welds);
    } else if (r.family != Family::Weld && !r.points.empty()) {
      c.balloon = materials.ItemOf(pcfread::AttributeValue(r, "ITEM-CODE"));
    }
    // size() is the index this component takes at the push_back below, so both uses must come
    // before it. emplace leaves an earlier entry of the same id in place.
    facts.by_id.emplace(c.id, static_cast<int>(facts.components.size()));
    facts.pipelines.back().components.push_back(facts.components.size());
    facts.components.push_back(std::move(c));
  }

  const std::vector<sketchrun::Pipeline> lines = sketchrun::SplitPipelines(facts.reading.doc);
  // The two lists are matched by position, and the loop stops at the shorter one.
  for (std::size_t p = 0; p < lines.size() && p < facts.pipelines.size(); ++p) {
    facts.pipelines[p].bom = materials.RowsFor(lines[p], p == 0);
    facts.pipelines[p].cut_list = materials.CutList(lines[p]);
  }
  return facts;
}

}  // namespace report
