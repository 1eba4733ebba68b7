// The rows with which a run writes again what a PCF derives from its parts:
// the welds and messages at joints, the messages inside records, the
// component options, the bolt sets; and the sizes of supports.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "pcfimport/importer.h"

namespace pcfimport {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// A joint's weld and message are written where both its ends have end
// styles whose rows name them: each end gets a style of its own for the
// joints of that kind ("BW PCF-W1"), with the code of the style it has.
void Importer::ResolveJointMarks() {
  const auto joints = JointsOfMarks(model_);
  struct Marks {
    std::string weld;
    const JointMark* message = nullptr;
  };
  struct JointHash {
    std::size_t operator()(const std::pair<PortRef, PortRef>& j) const {
      std::uint64_t h = 0;
      for (const int v : {j.first.first, j.first.second, j.second.first, j.second.second})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x9e3779b97f4a7c15ull;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_map<std::pair<PortRef, PortRef>, Marks, JointHash> at;
  at.reserve(model_.marks.size());
  std::vector<std::pair<PortRef, PortRef>> order;
  for (std::size_t i = 0; i < model_.marks.size(); ++i) {
    const JointMark& mark = model_.marks[i];
    const std::string what = mark.weld ? "WELD record of a joint" : mark.message_keyword + " record";
    if (!joints[i]) {
      Lost(what, mark.line, "no two parts of the file meet where it stands");
      continue;
    }
    auto [it, added] = at.emplace(*joints[i], Marks{});
    if (added) order.push_back(*joints[i]);
    Marks& marks = it->second;
    if (mark.weld ? !marks.weld.empty() : marks.message != nullptr) {
      Lost(what, mark.line, "the module writes one weld and one message at a joint");
      continue;
    }
    if (mark.weld) {
      marks.weld = tables_.WeldTypeFor(mark.weld_lines);
    } else {
      marks.message = &mark;
    }
  }
  // Messages alike share their mark.
  std::map<std::tuple<std::string, std::string, std::string>, std::string> message_marks;
  auto port = [&](PortRef p) -> Port& {
    return model_.parts[static_cast<std::size_t>(p.first)].ports[static_cast<std::size_t>(p.second)];
  };
  for (const auto& joint : order) {
    const Marks& marks = at[joint];
    std::string mark = marks.weld;
    if (marks.message) {
      const auto key = std::make_tuple(marks.message->message_keyword, marks.message->message_text,
                                       marks.message->message_status);
      const auto [m, added] = message_marks.emplace(key, "PCF-M" + std::to_string(message_marks.size() + 1));
      mark += (mark.empty() ? "" : " ") + m->second;
    }
    Port& a = port(joint.first);
    Port& b = port(joint.second);
    a.style = tables_.MarkedStyle(a.style, mark);
    b.style = tables_.MarkedStyle(b.style, mark);
    a.rank = b.rank = StyleRank::EndText;
    if (!marks.weld.empty()) tables_.WeldJoint(a.style, b.style, marks.weld);
    if (marks.message)
      tables_.JointMessage(a.style, b.style, Quoted(marks.message->message_text), marks.message->message_keyword,
                           marks.message->message_status);
  }
  // A route's end styles are written as a pair: the other end has one too.
  for (Part& part : model_.parts)
    if (part.route && part.ports.size() >= 2 && part.ports[0].style.empty() != part.ports[1].style.empty())
      (part.ports[0].style.empty() ? part.ports[0] : part.ports[1]).style = tables_.NoEndStyle();
}

// A message inside a record comes from the message table by the record's
// SKEY, else by its type keyword: a row is written where every record of
// that SKEY (type) has the message, its text a quoted text when they all
// have the same, else an attribute of each part's reference.
void Importer::ResolveImbeddedMessages() {
  struct Group {
    std::vector<int> parts;
    std::map<int, const Imbedded*> messages;  // part -> its first message
  };
  std::map<std::string, Group> by_skey, by_type;
  std::unordered_map<std::string, int> index;
  if (!imbedded_.empty()) {
    index.reserve(model_.parts.size());
    for (std::size_t i = 0; i < model_.parts.size(); ++i) index.emplace(model_.parts[i].id, static_cast<int>(i));
  }
  for (const Imbedded& m : imbedded_) {
    const int at = index.at(m.part);
    const Part& part = model_.parts[static_cast<std::size_t>(at)];
    const std::string keyword = part.identifier;
    if (part.route || keyword == "GASKET" || keyword == "NOZZLE" || part.written_skey.empty()) {
      Lost(m.keyword + " in a component record", m.line, "the module writes no message in a " + part.keyword + " record");
      continue;
    }
    if (!by_skey[part.written_skey].messages.emplace(at, &m).second)
      Lost(m.keyword + " in a component record", m.line, "the module writes one message in a record");
  }
  for (std::size_t i = 0; i < model_.parts.size(); ++i) {
    const Part& part = model_.parts[i];
    if (part.route || part.written_skey.empty()) continue;
    if (const auto it = by_skey.find(part.written_skey); it != by_skey.end())
      it->second.parts.push_back(static_cast<int>(i));
  }
  // All the group's messages alike in keyword and status, and on every record of it.
  const auto alike = [](const Group& g) {
    if (g.messages.size() != g.parts.size()) return false;
    const Imbedded* first = g.messages.begin()->second;
    for (const auto& [part, m] : g.messages)
      if (m->keyword != first->keyword || m->status != first->status) return false;
    return true;
  };
  const auto write = [&](const Group& g, bool skey, const std::string& key) {
    const Imbedded* first = g.messages.begin()->second;
    std::string source = Quoted(first->text);
    for (const auto& [part, m] : g.messages)
      if (m->text != first->text) source = tables_.AttributeFor("Message", first->keyword).name;
    if (source.front() != '"')
      for (const auto& [part, m] : g.messages) model_.parts[static_cast<std::size_t>(part)].reference[source] = m->text;
    tables_.ImbeddedMessage(skey, key, source, first->keyword, first->status);
  };
  for (auto& [skey, group] : by_skey) {
    if (alike(group)) {
      write(group, true, skey);
      continue;
    }
    // Not every record of the SKEY has it: perhaps every record of its type.
    for (const auto& [part, m] : group.messages) by_type[model_.parts[static_cast<std::size_t>(part)].identifier].messages.emplace(part, m);
  }
  for (std::size_t i = 0; i < model_.parts.size(); ++i) {
    const Part& part = model_.parts[i];
    if (const auto it = by_type.find(part.identifier); it != by_type.end() && !part.route)
      it->second.parts.push_back(static_cast<int>(i));
  }
  for (auto& [type, group] : by_type) {
    if (alike(group)) {
      write(group, false, type);
      continue;
    }
    for (const auto& [part, m] : group.messages)
      Lost(m->keyword + " in a component record", m->line,
           "the message table gives a message to every record of an SKEY or type, and not every " + type +
               " record has this one");
  }
}

// Options by component identifier: NAME or TAG as the records have them,
// INSULATION ON where a record is insulated, and a line without a value
// that every record of it has.
void Importer::ResolveOptions() {
  struct Seen {
    int records = 0, named = 0, tagged = 0;
    bool insulated = false;
    std::map<std::string, int> bare;
    std::vector<std::pair<int, std::string>> bare_lines;  // part, label: each, for its loss
  };
  std::map<std::string, Seen> seen;
  std::vector<std::string> order;
  const auto count = [&](const std::string& identifier, const Part& part, bool insulated) {
    auto [it, added] = seen.emplace(identifier, Seen{});
    if (added) order.push_back(identifier);
    Seen& s = it->second;
    ++s.records;
    s.named += part.named;
    s.tagged += part.tagged;
    s.insulated = s.insulated || insulated;
    std::set<std::string> labels;
    for (const auto& [label, line] : part.bare_lines) {
      if (labels.insert(label).second) ++s.bare[label];
      s.bare_lines.emplace_back(line, label);
    }
  };
  for (const Part& part : model_.parts) {
    if (part.identifier.empty()) continue;
    if (!part.route) {
      count(part.identifier, part, part.insulated);
      continue;
    }
    const Route& r = *part.route;
    bool insulated = false;
    for (bool piece : r.pieces_insulated) insulated = insulated || piece;
    count("PIPE", part, insulated);
    bool plain = false, teed = false;
    for (bool t : r.teed_bends) (t ? teed : plain) = true;
    if (plain) count("BEND-ANGLE", part, insulated);
    if (teed) count("BEND-TEED", part, insulated);
  }
  // The set-on and stub records are the branch pipe's.
  for (const PendingBranch& b : branches_) {
    if (b.keyword != "TEE-SET-ON" && b.keyword != "TEE-STUB") continue;
    auto [it, added] = seen.emplace(b.keyword, Seen{});
    if (added) order.push_back(b.keyword);
    ++it->second.records;
    it->second.tagged += b.tagged;
    it->second.named += !b.tagged;
  }
  for (const std::string& identifier : order) {
    const Seen& s = seen[identifier];
    std::vector<std::string> options = {s.tagged > s.named ? "TAG" : "NAME"};
    if (s.insulated) options.push_back("INSULATION ON");
    for (const auto& [label, n] : s.bare)
      if (n == s.records && options.size() < 5 && label != "INSULATION") options.push_back(label);
    for (const auto& [line, label] : s.bare_lines)
      if (std::find(options.begin(), options.end(), label) == options.end())
        Note(line, "a line without a value comes back only as an option of every " + identifier + " record");
    tables_.OptionsFor(identifier, options);
  }
}

// A part's bolt set comes from the bolt table by its size and symbol: parts
// of one size and symbol but another bolt set, or none, get a symbol of
// their own.
void Importer::ResolveBolts() {
  struct PairHash {
    std::size_t operator()(const std::pair<std::string, std::string>& p) const {
      return std::hash<std::string>()(p.first) * 0x9e3779b97f4a7c15ull ^ std::hash<std::string>()(p.second);
    }
  };
  std::unordered_map<std::pair<std::string, std::string>, std::vector<std::string>, PairHash> sets;  // size, symbol -> bolt ids
  for (Part& part : model_.parts) {
    if (!part.bolts || !part.instance.count("V_NominalSize")) continue;
    const std::string size = part.instance.at("V_NominalSize");
    const std::string bolt = tables_.BoltSetFor(part.bolts->quantity, part.bolts->lines);
    auto& ids = sets[{size, part.symbol}];
    auto it = std::find(ids.begin(), ids.end(), bolt);
    if (it == ids.end()) {
      ids.push_back(bolt);
      it = ids.end() - 1;
    }
    const std::string base = part.symbol;
    if (it != ids.begin()) part.symbol = tables_.SymbolVariant(base, " B" + std::to_string(it - ids.begin() + 1));
    tables_.BoltRow(size, part.symbol, bolt, part.bolts->quantity);
  }
  for (Part& part : model_.parts)
    if (!part.bolts && !part.route && part.instance.count("V_NominalSize") &&
        sets.count({part.instance.at("V_NominalSize"), part.symbol}))
      part.symbol = tables_.SymbolVariant(part.symbol, "-Unbolted");
}

}  // namespace pcfimport
