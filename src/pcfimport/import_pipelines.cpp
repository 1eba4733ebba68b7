// Pipelines: the header's PIPELINE-REFERENCE and its lines, the spools that
// END-CONNECTION-PIPELINE moves to another line, and the route-only ends of
// lines the file does not hold.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "pcfimport/importer.h"

namespace pcfimport {

// Turns one header record into a pipeline. The id is made unique and free of ':', while the
// reference attribute keeps the text as written: "A:1" gives an id based on "A_1" and the
// attribute "A:1".
void Importer::Pipeline(const Record& r) {
  pcfimport::Pipeline line;
  // A header without a name is numbered by its place: with two pipelines held it becomes
  // "PIPELINE-3".
  line.id = r.value.empty() ? "PIPELINE-" + std::to_string(model_.pipelines.size() + 1) : r.value;
  // ':' separates a part's id from its port's name in a connection, so ids carry none.
  std::replace(line.id.begin(), line.id.end(), ':', '_');
  line.id = UniqueId(std::move(line.id));
  if (const auto name = tables_.AttributeOf("Pipeline", "PIPELINE-REFERENCE")) line.attributes[name->name] = r.value;
  // The margin lines go in first, so the record's own line wins where both set the same attribute.
  // They are cleared so that the next header does not take them too.
  std::vector<pcfread::AttributeLine> lines = margin_lines_;
  margin_lines_.clear();
  lines.insert(lines.end(), r.lines.begin(), r.lines.end());
  for (const auto& l : lines) {
    if (l.label.rfind("DATE-", 0) == 0 || l.label == "OUTPUT-FILE-NAME") continue;  // the run's own
    line.attributes[tables_.AttributeFor("Pipeline", l.label).name] = std::string(pcfread::TrimBlanks(l.value));
  }
  // A run writes one header: the lines of a pipeline after the first come back with its parts only.
  if (!model_.pipelines.empty()) Note(r.line, "a run writes one PIPELINE-REFERENCE, the first pipeline's");
  model_.pipelines.push_back(line);
}

// Settles each part's pipeline by its spool, then turns spool names into ids. Until the last loop
// Part::spool holds the name, which the lookups before it rely on.
void Importer::ResolvePipelines() {
  std::set<std::string> spools_held;
  for (const Part& p : model_.parts) spools_held.insert(p.spool);
  std::map<std::string, int> line_of_id, line_of_spool;
  for (std::size_t i = 0; i < model_.pipelines.size(); ++i)
    line_of_id.emplace(model_.pipelines[i].id, static_cast<int>(i));
  for (const SpoolLine& s : spool_lines_) {
    const auto known = line_of_id.find(s.line);
    int line = known == line_of_id.end() ? -1 : known->second;
    // No part is in this spool, so the record has nothing to move: AddLineEnds makes a line end of
    // it.
    if (!spools_held.count(s.spool)) {
      line_ends_.push_back(s);
      continue;
    }
    if (line < 0) {
      // The new line starts as a copy of the first pipeline, attributes included, and needs one to
      // exist.
      pcfimport::Pipeline other = model_.pipelines.front();
      other.id = s.line;
      std::replace(other.id.begin(), other.id.end(), ':', '_');
      other.id = UniqueId(std::move(other.id));
      if (const auto name = tables_.AttributeOf("Pipeline", "PIPELINE-REFERENCE"))
        other.attributes[name->name] = s.line;
      model_.pipelines.push_back(other);
      line = static_cast<int>(model_.pipelines.size() - 1);
      // Keyed by the name as written, not the changed id, so the next record for this line finds
      // the same pipeline.
      line_of_id.emplace(s.line, line);
    }
    // A later record for the same spool replaces the earlier one.
    line_of_spool[s.spool] = line;
  }
  for (Part& p : model_.parts)
    if (const auto it = line_of_spool.find(p.spool); it != line_of_spool.end()) p.pipeline = it->second;
  // This can reorder the parts, so indices taken before it may no longer hold; the supports are
  // matched below by id.
  PlaceRouteSupports();
  // A support on a route is in its pipe's pipeline.
  std::unordered_map<std::string, int> support_line;
  for (const Part& q : model_.parts)
    if (q.route)
      for (const auto& id : q.route->support_ids) support_line.emplace(id, q.pipeline);
  std::map<std::string, std::string> spool_ids;  // name -> id
  for (Part& p : model_.parts) {
    if (p.route_support)
      if (const auto it = support_line.find(p.id); it != support_line.end()) p.pipeline = it->second;
    if (!p.spool.empty() && !spool_ids.count(p.spool)) {
      std::string id = p.spool;
      std::replace(id.begin(), id.end(), ':', '_');
      id = UniqueId(std::move(id));
      model_.spools.push_back({id, p.spool});
      spool_ids.emplace(p.spool, id);
    }
  }
  // at() finds every name, as the loop above entered each spool that is not empty.
  for (Part& p : model_.parts)
    if (!p.spool.empty()) p.spool = spool_ids.at(p.spool);
}

// A line the PCF ends on but does not hold: a route-only pipe of that line
// and spool at the end, which a run leaves out of the PCF but names in the
// END-CONNECTION-PIPELINE record.
void Importer::AddLineEnds() {
  // Needs ResolvePipelines to have run: it fills line_ends_ and the spools searched below.
  for (const SpoolLine& s : line_ends_) {
    int part = -1, port = -1;
    for (std::size_t i = 0; i < model_.parts.size() && part < 0; ++i)
      for (std::size_t k = 0; k < model_.parts[i].ports.size(); ++k) {
        const Port& p = model_.parts[i].ports[k];
        // Free means placed by position and not yet joined to a peer; the first such port in part
        // order is taken.
        if (p.by_position && p.peer_part < 0 && Within(p.at, s.at, Tolerance(p.decimals, s.decimals))) {
          part = static_cast<int>(i);
          port = static_cast<int>(k);
          break;
        }
      }
    if (part < 0) {
      Lost("END-CONNECTION-PIPELINE record", s.record_line, "no free end of the file is where it stands");
      continue;
    }
    int line = -1;
    for (std::size_t i = 0; i < model_.pipelines.size(); ++i)
      if (model_.pipelines[i].id == s.line) line = static_cast<int>(i);
    if (line < 0) {
      pcfimport::Pipeline other;
      other.id = s.line;
      std::replace(other.id.begin(), other.id.end(), ':', '_');
      other.id = UniqueId(std::move(other.id));
      if (const auto name = tables_.AttributeOf("Pipeline", "PIPELINE-REFERENCE")) other.attributes[name->name] = s.line;
      model_.pipelines.push_back(other);
      line = static_cast<int>(model_.pipelines.size() - 1);
    }
    std::string spool;
    // Compared by name, since the parts hold spool ids by now.
    for (const Spool& existing : model_.spools)
      if (existing.name == s.spool) spool = existing.id;
    if (spool.empty()) {
      spool = s.spool;
      std::replace(spool.begin(), spool.end(), ':', '_');
      spool = UniqueId(std::move(spool));
      model_.spools.push_back({spool, s.spool});
    }
    // This reference points into model_.parts, so all use of it must come before the push_back of
    // the stub, which may move the parts.
    Port& end = model_.parts[static_cast<std::size_t>(part)].ports[static_cast<std::size_t>(port)];
    Part stub;
    stub.id = "END-" + model_.pipelines[static_cast<std::size_t>(line)].id;
    stub.id = UniqueId(std::move(stub.id));
    stub.type = "ORNPipe";
    stub.keyword = "PIPE";
    stub.symbol = tables_.SymbolFor("PIPE", "").piping_symbol;
    stub.spool = spool;
    stub.pipeline = line;
    stub.line = s.record_line;
    // One unit out from the free end: an end at (100, 0, 0) facing (1, 0, 0) gives (101, 0, 0).
    // The route runs from there back to the end, so the stub's second port is the one that joins.
    const Vec beyond = end.at + end.dir * 1.0;
    stub.route = Route{};
    stub.route->points = {beyond, end.at};
    stub.route->route_only = true;
    Port far{"1", beyond, end.dir, "", end.size, "", StyleRank::None, false};
    Port near{"2", end.at, end.dir * -1.0, "", end.size, "", StyleRank::None, false};
    near.decimals = end.decimals;
    near.connected = model_.parts[static_cast<std::size_t>(part)].id + ":" + end.name;
    // The size before the push_back is the index the stub will get, and port 1, counted from zero,
    // is `near`. With a peer set, the end is no longer free for the next record.
    end.peer_part = static_cast<int>(model_.parts.size());
    end.peer_port = 1;
    stub.ports = {far, near};
    model_.parts.push_back(std::move(stub));
    Assumed("route-only pipe of a line the file does not hold", s.record_line,
            "it stands for the line's end, so the run names it; a PCF leaves it out");
  }
}

}  // namespace pcfimport
