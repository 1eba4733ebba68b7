// Component records as parts: their ports from the points, their symbol
// and options from the tables, their attribute lines, and the welds and
// bolts that belong to a joint rather than to a part.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "pcfimport/importer.h"

namespace pcfimport {
namespace {

// Record labels that the model holds in its own structure, not as attributes.
const std::set<std::string>& GeometryLabels() {
  static const std::set<std::string> labels = {"SKEY", "ANGLE", "BEND-RADIUS", "SPOOL-IDENTIFIER", "TAP-CONNECTION",
                                               "INSULATION", "INSULATION-SPEC"};
  return labels;
}

// The direction words of the plant's axes.
std::optional<Vec> DirectionWord(const std::string& word) {
  static const std::map<std::string, Vec> kWords = {{"EAST", {1, 0, 0}},  {"WEST", {-1, 0, 0}}, {"NORTH", {0, 1, 0}},
                                                    {"SOUTH", {0, -1, 0}}, {"UP", {0, 0, 1}},   {"DOWN", {0, 0, -1}}};
  const auto it = kWords.find(word);
  if (it == kWords.end()) return std::nullopt;
  return it->second;
}

// What a part is called: its NAME, else its TAG.
std::string NameOrTag(const Record& r) {
  std::string name = pcfread::AttributeValue(r, "NAME");
  return name.empty() ? pcfread::AttributeValue(r, "TAG") : name;
}

std::string TypeNameOf(const Record& r) {
  using pcfread::Family;
  if (r.keyword == "OLET" || r.keyword == "ELBOLET") return "ORNPipingOlet";
  if (r.keyword.rfind("INSTRUMENT", 0) == 0) return "ORNPipingInstrument";
  switch (r.family) {
    case Family::Pipe: return "ORNPipe";
    case Family::Bend: return r.keyword.rfind("BEND", 0) == 0 ? "ORNPipe" : "ORNPipingElbow";
    case Family::Tee: return "ORNPipingTee";
    case Family::Flange: return "ORNPipingFlange";
    case Family::Valve: return "ORNPipingValve";
    case Family::Reducer: return "ORNPipingReducer";
    case Family::Support: return "ORNPipeSupport";
    case Family::Gasket: return "ORNPipingGasket";
    case Family::Weld: return "ORNPipingWeld";
    case Family::Other: break;
  }
  return "ORNPipingPart";
}

}  // namespace

Part& Importer::NewPart(const Record& r, const std::string& name) {
  Part part;
  part.keyword = r.keyword;
  part.line = r.line;
  part.type = TypeNameOf(r);
  part.pipeline = std::max(0, static_cast<int>(model_.pipelines.size()) - 1);
  std::string id = name.empty() ? r.keyword + "-" + std::to_string(r.line) : name;
  std::replace(id.begin(), id.end(), ':', '_');
  std::replace(id.begin(), id.end(), ' ', '_');
  if (ids_.count(id)) id = r.keyword + "-" + std::to_string(r.line);
  while (ids_.count(id)) id += "_";
  ids_.insert(id);
  part.id = id;
  if (model_.pipelines.empty()) {
    model_.pipelines.push_back({"PIPELINE", {}});
    ids_.insert("PIPELINE");
  }
  model_.parts.push_back(part);
  return model_.parts.back();
}

void Importer::Component(const Record& r) {
  if (in_materials_) return Lost(r.keyword + " record after MATERIALS", r.line, "components end at MATERIALS");
  if (r.keyword == "PIPE" || r.keyword == "BEND" || r.keyword == "BEND-TEED") return PipePiece(r);
  open_run_ = -1;
  if (r.keyword == "SUPPORT") return Support(r);
  if (r.keyword == "WELD") return Weld(r);
  if (r.keyword == "TEE-SET-ON" || r.keyword == "TEE-STUB") return SetOn(r);
  Part& part = NewPart(r, NameOrTag(r));
  const auto* centre = PointOf(r, PointKind::Centre);
  const auto* branch = PointOf(r, PointKind::Branch1);
  // An olet is placed by its header: a centre on it and its outlet, no ends.
  if ((r.keyword == "OLET" || r.keyword == "ELBOLET") && centre && branch && !PointOf(r, PointKind::End)) {
    const Vec c = At(*centre), b = At(*branch);
    const Vec out = Snapped(b - c, Tolerance(centre->decimals, branch->decimals));
    part.ports.push_back({"1", c, Unit(out * -1.0, {0, 0, -1}), "", "", "", StyleRank::None, false});
    part.ports.push_back({"2", b, Unit(out, {0, 0, 1}), "", SizeOf(*branch), "", StyleRank::None, true});
    part.ports[0].decimals = centre->decimals;
    part.ports[1].decimals = branch->decimals;
    branches_.push_back({r.keyword, r.line, static_cast<int>(model_.parts.size() - 1), -1, c, b, SizeOf(*branch),
                         std::nullopt, centre->decimals, branch->decimals});
  } else {
    PortsFromPoints(part, r);
  }
  Classify(part, r);
  Lines(part, r);
}

void Importer::PortsFromPoints(Part& part, const Record& r) {
  std::vector<const pcfread::PointLine*> ends, branches;
  const pcfread::PointLine* centre = nullptr;
  const pcfread::PointLine* tapping = nullptr;
  for (const auto& p : r.points) {
    if (p.kind == PointKind::End) ends.push_back(&p);
    if (p.kind == PointKind::Branch1 || p.kind == PointKind::Branch2) branches.push_back(&p);
    if (p.kind == PointKind::Centre && !centre) centre = &p;
    if (p.kind == PointKind::CoOrds && !tapping) tapping = &p;
  }
  const Vec fallback{1, 0, 0};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const Vec at = At(*ends[i]);
    Vec dir = fallback * (i == 0 ? -1.0 : 1.0);
    if (centre && !Near(at, At(*centre), 1e-6)) {
      dir = Unit(Snapped(at - At(*centre), Tolerance(ends[i]->decimals, centre->decimals)), dir);
    } else if (ends.size() >= 2) {
      const auto* other = ends[i == 0 ? 1 : 0];
      dir = Unit(Snapped(at - At(*other), Tolerance(ends[i]->decimals, other->decimals)), dir);
    }
    part.ports.push_back({std::to_string(i + 1), at, dir, "", SizeOf(*ends[i]), "", StyleRank::None, true});
    part.ports.back().decimals = ends[i]->decimals;
    if (!ends[i]->end_text.empty()) {
      part.ports.back().style = tables_.EndStyleFor(ends[i]->end_text);
      part.ports.back().rank = StyleRank::EndText;
    }
  }
  for (const auto* b : branches) {
    const Vec at = At(*b);
    const Vec dir =
        centre ? Unit(Snapped(at - At(*centre), Tolerance(b->decimals, centre->decimals)), {0, 0, 1}) : Vec{0, 0, 1};
    part.ports.push_back(
        {std::to_string(part.ports.size() + 1), at, dir, "", SizeOf(*b), "", StyleRank::None, true});
    part.ports.back().decimals = b->decimals;
  }
  if (tapping) {
    const Vec at = At(*tapping);
    part.ports.push_back({"T", at, {0, 0, 1}, "", SizeOf(*tapping), "", StyleRank::None, false});
    part.ports.back().decimals = tapping->decimals;
    part.tapping_ports.push_back("T");
    part.tapping_at_key_point =
        centre && Within(at, At(*centre), Tolerance(tapping->decimals, centre->decimals));
    for (const auto* e : ends)
      part.tapping_at_key_point = part.tapping_at_key_point || Within(at, At(*e), Tolerance(tapping->decimals, e->decimals));
  }
}

void Importer::Classify(Part& part, const Record& r) {
  part.skey = pcfread::AttributeValue(r, "SKEY");
  const SymbolChoice choice = tables_.SymbolFor(r.keyword, part.skey, IsoComponentOf(r.keyword));
  part.symbol = choice.piping_symbol;
  tables_.OptionsFor(r.keyword);
  if (!choice.end_style.empty()) {
    part.style = choice.end_style;
  } else if (!choice.code.empty()) {
    part.style = tables_.EndStyleFor(choice.code);
  }
}

// The record's attribute lines: into attributes where the attribute table
// names one, the rest counted as lost.
void Importer::Lines(Part& part, const Record& r, int item_codes_to_skip) {
  bool in_message = false;
  for (const auto& l : r.lines) {
    const std::string value(pcfread::TrimBlanks(l.value));
    if (l.label.rfind("MESSAGE-", 0) == 0) {
      in_message = true;
      const std::string text = [&] {
        for (const auto& m : r.lines)
          if (m.line > l.line && m.label == "TEXT") return std::string(pcfread::TrimBlanks(m.value));
        return std::string();
      }();
      if (!tables_.HasEmbeddedMessage(l.label, text))
        Lost(l.label + " in a component record", l.line, "no message table row gives it");
      continue;
    }
    if (in_message && (l.label == "STATUS" || l.label == "TEXT")) continue;
    in_message = false;
    if (l.label == "ITEM-CODE" && item_codes_to_skip > 0) {
      --item_codes_to_skip;
      continue;
    }
    if (l.label == "CONTINUATION") {
      // The starter rule writes CONTINUATION for a part whose V_Continuation is "true".
      part.instance["V_Continuation"] = "true";
      continue;
    }
    if (l.label == "SPOOL-IDENTIFIER") {
      part.spool = value;
      continue;
    }
    if (l.label == "INSULATION" && part.route && !part.route->pieces_insulated.empty()) {
      part.route->pieces_insulated.back() = true;
      continue;
    }
    if (l.label == "INSULATION-SPEC") part.insulation_spec = value;
    if (GeometryLabels().count(l.label)) continue;
    if (l.label == "SPINDLE-DIRECTION" || l.label == "FLAT-DIRECTION") {
      // The module reads both from the part's reference axis: a spindle
      // points along its up, a flat side faces away from it.
      if (const auto word = DirectionWord(value)) {
        part.up = l.label == "SPINDLE-DIRECTION" ? *word : *word * -1.0;
      } else {
        Lost(l.label + " line", l.line, "a direction other than a plant axis, which the import does not orient");
      }
      continue;
    }
    // Computed from the part's ports and reference axis.
    if (l.label == "DIRECTION") continue;
    const auto keywords = tables_.KeywordsOf("Component");
    auto name = tables_.AttributeOf("Component", l.label);
    if (!name && std::find(keywords.begin(), keywords.end(), l.label) == keywords.end())
      name = tables_.AddAttribute("Component", l.label);
    // Without a name the rule or the run computes it.
    if (name) {
      (name->instance ? part.instance : part.reference)[name->name] = value;
      if (l.label == "ITEM-CODE") part.item_code = value;
    }
  }
}

void Importer::Weld(const Record& r) {
  const std::string name = NameOrTag(r);
  const std::string weld_type = tables_.WeldTypeOfSkey(pcfread::AttributeValue(r, "SKEY"));
  const auto* end = PointOf(r, PointKind::End);
  if (name.empty() && pcfread::AttributeValue(r, "ITEM-CODE").empty() && !weld_type.empty() && end) {
    // A joint weld: the weld table writes it again where the two ends meet.
    model_.marks.push_back({At(*end), weld_type, "", "", r.line, end->decimals});
    return;
  }
  Part& part = NewPart(r, name);
  PortsFromPoints(part, r);
  Classify(part, r);
  Lines(part, r);
}

void Importer::Bolt(const Record& r) {
  if (model_.parts.empty()) return Lost("BOLT record before any component", r.line, "no joint to bolt");
  Part& part = model_.parts.back();
  std::map<std::string, std::string> lines;
  std::string quantity;
  for (const auto& l : r.lines) {
    if (l.label == "BOLT-QUANTITY") {
      quantity = std::string(pcfread::TrimBlanks(l.value));
    } else {
      lines[l.label] = std::string(pcfread::TrimBlanks(l.value));
    }
  }
  if (part.ports.empty() || part.ports[0].size.empty() || quantity.empty())
    return Lost("BOLT record", r.line, "its part has no sized end or the record no BOLT-QUANTITY");
  part.bolted = true;
  part.instance["V_NominalSize"] = part.ports[0].size;
  (void)tables_.BoltFor(part.ports[0].size, part.symbol, quantity, lines);
}

}  // namespace pcfimport
