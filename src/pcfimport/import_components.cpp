// Component records as parts: their ports from the points, their symbol
// and options from the tables, their attribute lines, and the welds and
// bolts that belong to a joint rather than to a part.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "pcfimport/importer.h"
#include "pcfimport/record_writers.h"
#include "pcf/record_family.h"
#include "vocabulary/vocabulary.h"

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
  part.id = UniqueId(std::move(id));
  if (model_.pipelines.empty()) {
    model_.pipelines.push_back({"PIPELINE", {}});
    ids_.insert("PIPELINE");
  }
  model_.parts.push_back(std::move(part));
  return model_.parts.back();
}

void Importer::Component(const Record& r) {
  if (in_materials_) return Lost(r.keyword + " record after MATERIALS", r.line, "components end at MATERIALS");
  if (r.keyword == "PIPE" || r.keyword == "BEND" || r.keyword == "BEND-TEED") return PipePiece(r);
  open_run_ = -1;
  if (r.keyword == "SUPPORT") return Support(r);
  if (r.keyword == "WELD") return Weld(r);
  if (r.keyword == "TEE-SET-ON" || r.keyword == "TEE-STUB") return SetOn(r);
  // No ends would be invented for it.
  if (r.points.empty())
    return Lost(r.keyword + " record without points", r.line, "the module writes a component from its ends");
  ComponentPart(r);
}

void Importer::ComponentPart(const Record& r) {
  Part& part = NewPart(r, NameOrTag(r));
  const auto* centre = PointOf(r, PointKind::Centre);
  const auto* branch = PointOf(r, PointKind::Branch1);
  // An olet is placed by its header: a centre on it and its outlet, no ends
  // (an OLET's END-POINT, which some writers add, is not kept).
  const bool ends = PointOf(r, PointKind::End) != nullptr;
  if (((r.keyword == "OLET") || (r.keyword == "ELBOLET" && !ends)) && centre && branch) {
    if (ends) Note(r.line, "the module writes an OLET by its CENTRE-POINT and BRANCH1-POINT: an END-POINT is not kept");
    const Vec c = At(*centre), b = At(*branch);
    const Vec out = Snapped(b - c, Tolerance(centre->decimals, branch->decimals));
    part.ports.push_back({"1", c, Unit(out * -1.0, {0, 0, -1}), "", "", "", StyleRank::None, false});
    part.ports.push_back({"2", b, Unit(out, {0, 0, 1}), "", SizeOf(*branch), "", StyleRank::None, true});
    part.ports[0].decimals = centre->decimals;
    part.ports[1].decimals = branch->decimals;
    branches_.push_back({r.keyword, r.line, static_cast<int>(model_.parts.size() - 1), -1, c, b, SizeOf(*branch),
                         std::nullopt, centre->decimals, branch->decimals});
    branches_.back().near = static_cast<int>(model_.parts.size() - 1);
  } else {
    PortsFromPoints(part, r);
    // A teed bend of the keyword's own type takes ports 1 and 3 as its ends
    // where its geometry cannot tell (a fabricated one 1 and 2), and writes
    // its ends' sizes in port order.
    const vocabulary::Term* term = vocabulary::FindKeyword(r.keyword);
    const pcf::MemberSpec* member = term ? pcf::FindMember(term->code) : nullptr;
    if (member && member->shape == pcf::Shape::TeedBend && branch && part.ports.size() == 3) {
      Port& second = part.ports[1];
      Port& third = part.ports[2];
      std::swap(second.at, third.at);
      std::swap(second.dir, third.dir);
      std::swap(second.decimals, third.decimals);
    }
  }
  Classify(part, r);
  Lines(part, r);
  NoteShape(r);
}

void Importer::NoteShape(const Record& r) {
  const vocabulary::Term* term = vocabulary::FindKeyword(r.keyword);
  if (term == nullptr) return;
  if (term->writer == vocabulary::Writer::None) return Note(r.line, "the module writes no " + r.keyword + " record");
  const auto* centre = PointOf(r, PointKind::Centre);
  const auto* branch = PointOf(r, PointKind::Branch1);
  const auto* e1 = PointOf(r, PointKind::End, 0);
  const auto* e2 = PointOf(r, PointKind::End, 1);
  if (r.keyword == "OLET" && centre && centre->size)
    Note(centre->line, "the module writes an OLET's CENTRE-POINT without a bore");
  if (r.keyword == "ELBOLET" && !e1) Note(r.line, "the module writes an ELBOLET by its two END-POINTs");
  const pcf::MemberSpec* member = pcf::FindMember(term->code);
  if (member == nullptr) return;
  using pcf::Shape;
  const Shape s = member->shape;
  if ((s == Shape::Centred || s == Shape::MidCentre) && !centre)
    Note(r.line, "the module writes " + A(r.keyword) + " with a CENTRE-POINT half way between its ends");
  if (s == Shape::Offset && !PointOf(r, PointKind::Centre, 1))
    Note(r.line, "the module writes " + A(r.keyword) + " with two CENTRE-POINTs, one on each end's line");
  if (const auto* second = PointOf(r, PointKind::Centre, 1); s == Shape::Offset && second)
    Note(second->line, "the module works out an offset's second CENTRE-POINT from its ends' axes");
  if (s == Shape::Cap) Note(r.line, "the module writes a CAP with two END-POINTs at its end");
  const int ends = static_cast<int>(std::count_if(r.points.begin(), r.points.end(),
                                                  [](const auto& p) { return p.kind == PointKind::End; }));
  if ((s == Shape::ThreeWay && ends < 3) || (s == Shape::FourWay && ends < 4))
    Note(r.line, "the module writes " + A(r.keyword) + " from its " + (s == Shape::ThreeWay ? "three" : "four") +
                     " END-POINTs");
  if ((s == Shape::TeedReducer || s == Shape::Tee) && !branch)
    Note(r.line, "the module writes " + A(r.keyword) + " from its three ends; the record has no BRANCH1-POINT");
  if (s == Shape::BendCentre && !centre)
    Note(r.line, "the module writes " + A(r.keyword) + " at the meeting of its ends' axes, which a record without "
                 "its CENTRE-POINT does not give");
  if (s == Shape::BendCentre && centre && e1 && e2) {
    const Vec c = At(*centre), a = At(*e1) - c, b = At(*e2) - c;
    if (Length(Cross(Unit(a, {}), Unit(b, {}))) < 1e-6)
      Note(r.line, "its ends and CENTRE-POINT lie on one line: the module writes a " + r.keyword +
                       " at the meeting of its ends' axes");
  }
  if ((s == Shape::FabricatedTeedBend || s == Shape::TeedBend) && branch && branch->size && e1 && e1->size &&
      *branch->size != *e1->size)
    Note(branch->line, "the module writes a teed bend's BRANCH1-POINT with its first end's bore");
}

void Importer::PortsFromPoints(Part& part, const Record& r) {
  std::vector<const pcfread::PointLine*> ends, branches;
  const pcfread::PointLine* first_centre = nullptr;
  const pcfread::PointLine* tapping = nullptr;
  for (const auto& p : r.points) {
    if (p.kind == PointKind::End) ends.push_back(&p);
    if (p.kind == PointKind::Branch1 || p.kind == PointKind::Branch2) branches.push_back(&p);
    if (p.kind == PointKind::Centre && !first_centre) first_centre = &p;
    if (p.kind == PointKind::CoOrds && !tapping) tapping = &p;
  }
  part.ports.reserve(part.ports.size() + ends.size() + branches.size() + (tapping ? 1 : 0));
  const Vec fallback{1, 0, 0};
  // An offset's second end lies on the line of its second CENTRE-POINT.
  const pcfread::PointLine* second_centre = PointOf(r, PointKind::Centre, 1);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const Vec at = At(*ends[i]);
    Vec dir = fallback * (i == 0 ? -1.0 : 1.0);
    const pcfread::PointLine* other = ends.size() >= 2 ? ends[i == 0 ? 1 : 0] : nullptr;
    const pcfread::PointLine* centre = i == 1 && second_centre ? second_centre : first_centre;
    if (centre && !Near(at, At(*centre), 1e-6)) {
      dir = Unit(Snapped(at - At(*centre), Tolerance(ends[i]->decimals, centre->decimals)), dir);
    } else if (centre && other && !Near(At(*other), At(*centre), 1e-6)) {
      // An end on the centre: any axis across the other end's meets it there.
      const Vec v = Unit(At(*other) - At(*centre), {0, 1, 0});
      const Vec seed = std::fabs(v.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
      dir = Unit(seed - v * Dot(seed, v), dir);
    } else if (other) {
      dir = Unit(Snapped(at - At(*other), Tolerance(ends[i]->decimals, other->decimals)), dir);
    }
    part.ports.push_back({std::to_string(i + 1), at, dir, "", SizeOf(*ends[i]), "", StyleRank::None, true});
    part.ports.back().decimals = ends[i]->decimals;
    if (!ends[i]->end_text.empty()) {
      part.ports.back().style = tables_.EndStyleFor(ends[i]->end_text);
      Note(ends[i]->line, kEndTextNote);
      part.ports.back().rank = StyleRank::EndText;
    }
  }
  for (const auto* b : branches) {
    const Vec at = At(*b);
    const Vec dir =
        first_centre ? Unit(Snapped(at - At(*first_centre), Tolerance(b->decimals, first_centre->decimals)), {0, 0, 1})
                     : Vec{0, 0, 1};
    part.ports.push_back(
        {std::to_string(part.ports.size() + 1), at, dir, "", SizeOf(*b), "", StyleRank::None, true});
    part.ports.back().decimals = b->decimals;
    if (!b->end_text.empty()) Note(b->line, kEndTextNote);
  }
  if (tapping) {
    const Vec at = At(*tapping);
    part.ports.push_back({"T", at, {0, 0, 1}, "", SizeOf(*tapping), "", StyleRank::None, false});
    part.ports.back().decimals = tapping->decimals;
    part.tapping_ports.push_back("T");
    part.tapping_at_key_point =
        first_centre && Within(at, At(*first_centre), Tolerance(tapping->decimals, first_centre->decimals));
    for (const auto* e : ends)
      part.tapping_at_key_point = part.tapping_at_key_point || Within(at, At(*e), Tolerance(tapping->decimals, e->decimals));
  }
}

void Importer::Classify(Part& part, const Record& r, const std::string& iso_component) {
  part.skey = pcfread::AttributeValue(r, "SKEY");
  const SymbolChoice choice = tables_.SymbolFor(r.keyword, part.skey, iso_component);
  part.symbol = choice.piping_symbol;
  part.written_skey = choice.written;
  part.identifier = WriterOf(r.keyword, iso_component).type_keyword;
  part.suffix_style = choice.end_style;
  // A code split off the SKEY is the part's end style too.
  if (!choice.end_style.empty() && choice.end_style != kNoEndStyle) part.style = choice.end_style;
  if (!choice.why.empty()) {
    int line = r.line;
    for (const auto& l : r.lines)
      if (l.label == "SKEY") line = l.line;
    Note(line, choice.why);
  }
  if (part.skey.empty() && !choice.written.empty())
    Note(-r.line, "a record without an SKEY is given one of its keyword's letters: a symbol row needs one");
}

// The record's attribute lines: into attributes, each under the attribute
// table's row for its keyword (one is added where there is none).
void Importer::Lines(Part& part, const Record& r, int item_codes_to_skip) {
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    const auto& l = r.lines[i];
    const std::string value = std::string(pcfread::TrimBlanks(l.value));
    if (l.label.rfind("MESSAGE-", 0) == 0) {
      // Its STATUS and TEXT lines follow it.
      Imbedded m{part.id, l.label, "", "", l.line};
      for (; i + 1 < r.lines.size() && (r.lines[i + 1].label == "STATUS" || r.lines[i + 1].label == "TEXT"); ++i)
        (r.lines[i + 1].label == "STATUS" ? m.status : m.text) = std::string(pcfread::TrimBlanks(r.lines[i + 1].value));
      imbedded_.push_back(m);
      continue;
    }
    // A straight length: the module writes a pipe's, a component's from its
    // MESSAGE attribute, only with LA_3DF_PCFMessage off (see Run).
    if (l.label == "MESSAGE" && value.empty() && i + 1 < r.lines.size() && r.lines[i + 1].label == "TEXT") {
      straight_lengths_.emplace_back(l.line, r.lines[i + 1].line);
      if (!part.route) {
        const AttributeName name = tables_.AttributeFor("Component", "MESSAGE");
        (name.instance ? part.instance : part.reference)[name.name] =
            std::string(pcfread::TrimBlanks(r.lines[i + 1].value));
      }
      ++i;
      continue;
    }
    if (l.label == "ITEM-CODE" && item_codes_to_skip > 0) {
      --item_codes_to_skip;
      continue;
    }
    if (l.label == "CONTINUATION") {
      part.instance[tables_.AttributeFor("Component", "CONTINUATION").name] = "true";
      continue;
    }
    if (l.label == "SPOOL-IDENTIFIER") {
      part.spool = value;
      continue;
    }
    if (l.label == "INSULATION") {
      // INSULATION ON is the option line of an insulated piece.
      if (part.route && !part.route->pieces_insulated.empty()) part.route->pieces_insulated.back() = true;
      part.insulated = true;
      continue;
    }
    if (l.label == "INSULATION-SPEC") {
      part.insulation_spec = value;
      part.insulation_spec_line = l.line;
    }
    if (l.label == "ANGLE") Note(l.line, "the module writes an ANGLE in hundredths of a degree, where it writes one");
    if (l.label == "BEND-RADIUS" && !part.route) Note(l.line, "the module writes a BEND-RADIUS for a pipe's bend only");
    if (GeometryLabels().count(l.label)) continue;
    if (l.label == "SPINDLE-DIRECTION" || l.label == "FLAT-DIRECTION" || l.label == "DIRECTION" ||
        l.label == "SUPPORT-DIRECTION") {
      Orient(part, l, value);
      continue;
    }
    if (value.empty()) {
      part.bare_lines.emplace_back(l.label, l.line);
      continue;
    }
    if (l.label == "NAME") part.named = true;
    if (l.label == "MATERIAL-IDENTIFIER") {
      part.material_key = value;
      part.material_key_line = l.line;
    }
    if (l.label == "TAG") part.tagged = true;
    // The module writes a record's PIPING-SPEC from its part's specification.
    if (l.label == "PIPING-SPEC") {
      if (part.specification.empty()) {
        part.specification = value;
      } else if (part.specification != value) {
        Note(l.line, part.route ? "a pipe's pieces and bends are written with one specification, its first piece's"
                                : "a part has one specification, its record's first PIPING-SPEC");
      }
      continue;
    }
    // The module writes a part's unique component identifier as UCI.
    const std::string keyword = l.label == "UCI" ? "UNIQUE-COMPONENT-IDENTIFIER" : l.label;
    const AttributeName name = tables_.AttributeFor("Component", keyword);
    auto& attributes = name.instance ? part.instance : part.reference;
    // A pipe's pieces and bends are written with the pipe's attributes: its first piece's.
    if (const auto [at, added] = attributes.emplace(name.name, value); !added && at->second != value) {
      if (part.route) {
        Note(l.line, "a pipe's pieces and bends are written with one value of each attribute, its first piece's");
      } else {
        at->second = value;
      }
    }
    if (l.label == "ITEM-CODE") part.item_code = value;
    if (l.label == "TRACING-SPEC") part.instance[tables_.AttributeFor("Component", "TRACING-ON").name] = "true";
    if (const std::string why = UnwrittenLine(l.label); !why.empty()) Note(l.line, why);
  }
}

// SPINDLE-DIRECTION, FLAT-DIRECTION, DIRECTION and a support's
// SUPPORT-DIRECTION: the module writes each from the part's reference axis,
// a spindle and a support along its up, a flat side away from it.
void Importer::Orient(Part& part, const pcfread::AttributeLine& l, const std::string& value) {
  const auto word = DirectionWord(value);
  if (!word) return Lost(l.label + " line", l.line, "a direction other than a plant axis, which the import does not orient");
  const bool flat = l.label == "FLAT-DIRECTION" || (l.label == "DIRECTION" && IsoComponentOf(part.keyword).find("REDUCER") != std::string::npos);
  // A spindle or a flat side says more than a direction.
  if (l.label != "DIRECTION" || !part.up) part.up = flat ? *word * -1.0 : *word;
  if (l.label == "SUPPORT-DIRECTION") Note(l.line, "the module writes a support's direction as a DIRECTION line");
}

void Importer::Weld(const Record& r) {
  const std::string name = NameOrTag(r);
  // Some writers place a joint's weld by CO-ORDS.
  const auto* end = PointOf(r, PointKind::End) ? PointOf(r, PointKind::End) : PointOf(r, PointKind::CoOrds);
  const auto* other = PointOf(r, PointKind::End, 1);
  // A weld of no length, named by nothing, soon after a part that ends where
  // it stands, is a joint's: the weld table writes it again where its two
  // parts meet, with its lines (a weld type without one is written nowhere).
  bool after_part = false;
  for (std::size_t i = model_.parts.size(); end && i-- > 0 && model_.parts.size() - i <= kNear && !after_part;)
    for (const Port& p : model_.parts[i].ports)
      after_part = after_part || (p.by_position && Within(p.at, At(*end), Tolerance(p.decimals, end->decimals)));
  if (name.empty() && after_part && !r.lines.empty() &&
      (!other || Within(At(*end), At(*other), Tolerance(end->decimals, other->decimals)))) {
    if (end->kind == PointKind::CoOrds) Note(r.line, "the weld table writes a joint's weld at two END-POINTs");
    JointMark mark;
    mark.at = At(*end);
    mark.weld = true;
    mark.line = r.line;
    mark.decimals = end->decimals;
    for (const auto& l : r.lines) {
      mark.weld_lines.emplace_back(l.label, std::string(pcfread::TrimBlanks(l.value)));
      if (mark.weld_lines.back().second.empty()) Note(l.line, "the weld table writes no line without a value");
    }
    // The SKEY leads, as pcfgen's weld table lists it.
    std::stable_partition(mark.weld_lines.begin(), mark.weld_lines.end(),
                          [](const auto& line) { return line.first == "SKEY"; });
    model_.marks.push_back(mark);
    return;
  }
  Part& part = NewPart(r, name);
  PortsFromPoints(part, r);
  Classify(part, r);
  Lines(part, r);
}

void Importer::Bolt(const Record& r) {
  if (model_.parts.empty()) return Lost("BOLT record before any component", r.line, "no joint to bolt");
  // A BOLT stands at the first end of the part it bolts, which the records
  // just before give; the last of them where none ends there.
  std::size_t bolted = model_.parts.size() - 1;
  if (const auto* at = PointOf(r, PointKind::CoOrds))
    for (std::size_t i = model_.parts.size(); i-- > 0 && model_.parts.size() - i <= kNear;) {
      const Part& p = model_.parts[i];
      if (!p.route && !p.ports.empty() && Within(p.ports[0].at, At(*at), Tolerance(p.ports[0].decimals, at->decimals))) {
        bolted = i;
        break;
      }
    }
  Part& part = model_.parts[bolted];
  Part::Bolts bolts;
  bolts.line = r.line;
  for (const auto& l : r.lines) {
    if (l.label == "BOLT-QUANTITY") {
      bolts.quantity = std::string(pcfread::TrimBlanks(l.value));
    } else {
      bolts.lines.emplace_back(l.label, std::string(pcfread::TrimBlanks(l.value)));
    }
  }
  if (part.ports.empty() || part.ports[0].size.empty() || bolts.quantity.empty() || part.route)
    return Lost("BOLT record", r.line, "its part has no sized end or the record no BOLT-QUANTITY");
  if (part.bolts) return Lost("BOLT record", r.line, "the module writes one bolt set for a part");
  part.bolted = true;
  part.instance["V_NominalSize"] = part.ports[0].size;
  part.bolts = bolts;
}

}  // namespace pcfimport
