// The records of a PCF as parts of a model: one pass in PCF order, then the
// joins that need the whole file (branches, pipelines, connections).
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "filehost/text/utf8.h"
#include "pcfimport/importer.h"
#include "starter/starter_files.h"

namespace pcfimport {

namespace {

// Turns a parsed PCF into the texts of a project. The constructor cleans a private copy of the
// document, and Run sets up the units, sends the records one by one to a handler by kind, and then
// calls Finish. Handlers fill model_ at once but queue what depends on later records: branches_,
// spool_lines_, insulation_symbols_ and materials_. They share ids_, so that generated ids stay
// distinct, and open_run_ and in_materials_, which make record order matter. Input that does not
// go straight into the model is usually counted through Lost, Recomputed or Assumed.
constexpr double kInch = 25.4;

// Record labels that the model holds in its own structure, not as attributes.
const std::set<std::string>& GeometryLabels() {
  // Lines tests this set after its own cases for SPOOL-IDENTIFIER, INSULATION and INSULATION-SPEC.
  // An INSULATION line on a part without route pieces therefore ends here and never becomes an
  // attribute.
  static const std::set<std::string> labels = {"SKEY", "ANGLE", "BEND-RADIUS", "SPOOL-IDENTIFIER", "TAP-CONNECTION",
                                               "INSULATION", "INSULATION-SPEC"};
  return labels;
}

// The direction words of the plant's axes.
std::optional<Vec> DirectionWord(const std::string& word) {
  // The match is exact, so a compound or lower-case word gives nullopt, which Lines counts as
  // lost.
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
  // The keyword tests come before the family switch because they must win whatever family the
  // reader gave the record.
  if (r.keyword == "OLET" || r.keyword == "ELBOLET") return "ORNPipingOlet";
  if (r.keyword.rfind("INSTRUMENT", 0) == 0) return "ORNPipingInstrument";
  switch (r.family) {
    case Family::Pipe: return "ORNPipe";
    // BEND and BEND-TEED are pieces of a pipe, as Component sends them to PipePiece; other
    // keywords of this family, such as ELBOW, are fittings of their own.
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

// Replaces what is not UTF-8 (and NUL, which no table cell takes) by U+FFFD;
// true when it had to.
bool MakeUtf8(std::string& text) {
  std::string out;
  bool changed = false;
  // The loop has no step of its own: DecodeUtf8 moves i, also past a bad byte. A result of 0 or
  // less marks what must be replaced, so "A", NUL, "B" becomes "A", U+FFFD, "B".
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    if (filehost::DecodeUtf8(text, i) > 0) {
      out.append(text, from, i - from);
    } else {
      out += "\xEF\xBF\xBD";
      changed = true;
    }
  }
  if (changed) text = std::move(out);
  return changed;
}

Importer::Importer(const pcfread::PcfDocument& doc, const std::string& name) : doc_(doc) {
  model_.description = "Imported from " + name + " by pcfgen import-pcf";
  if (MakeUtf8(model_.description))
    Lost("text that is not UTF-8", 0, "the file name's bytes are written as U+FFFD");
  // The copy is changed in place before Run reads it, so every later comparison, id and attribute
  // works on valid text.
  for (Record& r : doc_.records) {
    bool changed = MakeUtf8(r.keyword);
    changed = MakeUtf8(r.value) || changed;
    for (auto& p : r.points) changed = MakeUtf8(p.end_text) || changed;
    int line = r.line;
    for (auto& l : r.lines) {
      bool this_line = MakeUtf8(l.label);
      this_line = MakeUtf8(l.value) || this_line;
      if (this_line && !changed) line = l.line;
      changed = changed || this_line;
    }
    // Map keys cannot be changed in place, so the map is built anew. Labels that become equal once
    // cleaned share one entry, and the last in map order gives its value.
    std::map<std::string, std::string> attributes;
    for (const auto& [label, value] : r.attributes) {
      std::string clean_label = label, clean_value = value;
      MakeUtf8(clean_label);
      MakeUtf8(clean_value);
      attributes[clean_label] = clean_value;
    }
    r.attributes = std::move(attributes);
    if (changed) Lost("line of text that is not UTF-8", line, "its bytes are written as U+FFFD");
  }
  for (auto& p : doc_.pipelines) MakeUtf8(p);
  MakeUtf8(doc_.bore_unit);
  MakeUtf8(doc_.coords_unit);
}

ImportResult Importer::Run() {
  bore_inch_ = doc_.bore_unit == "INCH";
  // Factors from the coordinate unit to millimetres. A unit not listed leaves coords_scale_ at its
  // initial value.
  static const std::map<std::string, double> kScale = {{"MM", 1.0}, {"CM", 10.0}, {"M", 1000.0}, {"INCH", kInch}};
  if (const auto scale = kScale.find(doc_.coords_unit); scale != kScale.end()) coords_scale_ = scale->second;
  std::map<std::string, std::string> units;
  std::map<std::string, int> unit_lines;
  // The units are gathered ahead of the main pass because the tables must know them before any
  // handler looks something up. A repeated UNITS- keyword keeps its last value and line.
  for (const Record& r : doc_.records)
    if (r.keyword.rfind("UNITS-", 0) == 0) {
      units[r.keyword] = std::string(pcfread::TrimBlanks(r.value));
      unit_lines[r.keyword] = r.line;
    }
  // The text in unknown starts with the keyword, so the part up to its first space finds the line
  // to report.
  if (std::string unknown; !tables_.UseUnits(units, &unknown))
    Lost(unknown, unit_lines[unknown.substr(0, unknown.find(' '))],
         "no unit table word gives it; the project keeps the demo's unit");
  // How far apart two points may lie and still count as the same place. Bores and coordinates in
  // MM give 0.006; both in INCH give 0.00006 * 25.4 = 0.001524 mm.
  model_.tolerance = (bore_inch_ ? 0.00006 : 0.006) * coords_scale_;
  for (const Record& r : doc_.records) {
    // Headers, sections and markers end the pipe run being built. A BOLT leaves it open, and
    // Component decides for itself by keyword.
    if (r.kind != RecordKind::Component && r.kind != RecordKind::Bolt) open_run_ = -1;
    switch (r.kind) {
      case RecordKind::Header: Header(r); break;
      case RecordKind::Section: Material(r); break;
      case RecordKind::Component: Component(r); break;
      case RecordKind::Bolt: Bolt(r); break;
      case RecordKind::Marker: Marker(r); break;
    }
  }
  // Must come before the results are collected: Finish still changes the model, calls on the
  // tables and adds to the three report lists.
  Finish();

  ImportResult result;
  result.files = tables_.Texts();
  result.files["model.json"] = ModelJson(model_);
  result.folders = {"isogen/Imported/Final-Basic", "tmp"};
  // The settings and the rule; the tables came with tables_.
  for (const starter::StarterFile& file : starter::FilesOf("import"))
    if (file.path.rfind("tables/", 0) != 0) result.files[std::string(file.path)] = std::string(file.text);
  result.lost = lost_;
  result.recomputed = recomputed_;
  result.assumed = assumed_;
  result.added_rows = tables_.AddedRows();
  result.pipelines = static_cast<int>(model_.pipelines.size());
  result.parts = static_cast<int>(model_.parts.size());
  return result;
}

void Importer::Header(const Record& r) {
  if (r.keyword == "PIPELINE-REFERENCE") return Pipeline(r);
  // The units come back from the unit table; the file list is the module's own.
  if (r.keyword.rfind("UNITS-", 0) == 0 || r.keyword == "ISOGEN-FILES") return;
  Lost(r.keyword + " record", r.line, "no model object carries it");
}

void Importer::Pipeline(const Record& r) {
  // The qualified name is needed because the method Pipeline hides the type of the same name here.
  pcfimport::Pipeline line;
  // A reference without a value is numbered by position: with two pipelines already held, it
  // becomes PIPELINE-3.
  line.id = r.value.empty() ? "PIPELINE-" + std::to_string(model_.pipelines.size() + 1) : r.value;
  // A colon separates part id and port name in a connection, so ids must not hold one. The loop
  // then adds "_" until the id is free: "A:1" becomes "A_1", or "A_1_" if that is taken.
  for (std::replace(line.id.begin(), line.id.end(), ':', '_'); ids_.count(line.id);) line.id += "_";
  ids_.insert(line.id);
  // The attribute keeps the value as the PCF has it, even where the id had to differ.
  if (const auto name = tables_.AttributeOf("Pipeline", "PIPELINE-REFERENCE")) line.attributes[name->name] = r.value;
  for (const auto& l : r.lines) {
    if (l.label == "DATE-DMY" || l.label == "OUTPUT-FILE-NAME") continue;  // the run's own
    const auto keywords = tables_.KeywordsOf("Pipeline");
    auto name = tables_.AttributeOf("Pipeline", l.label);
    // Three cases: a label with an attribute is stored; a label the table knows without an
    // attribute is lost; an unknown label gets a new attribute row. The keywords are fetched for
    // each line because the step before may have added one.
    if (!name && std::find(keywords.begin(), keywords.end(), l.label) == keywords.end())
      name = tables_.AddAttribute("Pipeline", l.label);
    if (name) {
      line.attributes[name->name] = std::string(pcfread::TrimBlanks(l.value));
    } else {
      Lost("pipeline line " + l.label, l.line, "computed by the attribute rule or the run, not held by the model");
    }
  }
  model_.pipelines.push_back(line);
}

void Importer::Material(const Record& r) {
  // From here on Component refuses records, and further sections are read as items, with the
  // section's value as item code.
  if (r.keyword == "MATERIALS") {
    in_materials_ = true;
    return;
  }
  MaterialItem item{std::string(pcfread::TrimBlanks(r.value)), {}, false, r.line};
  const auto descriptions = tables_.KeywordsOf("DESCRIPTION");
  // The group is looked for in a pass of its own, since ITEM-GROUP may follow the other lines. An
  // insulation item keeps just its code and line; ResolveInsulation uses the code as an id.
  for (const auto& l : r.lines) {
    const std::string value(pcfread::TrimBlanks(l.value));
    if (l.label == "ITEM-GROUP" && value == "INSULATION") item.insulation = true;
  }
  if (item.insulation) {
    materials_.push_back(item);
    return;
  }
  for (const auto& l : r.lines) {
    const std::string value(pcfread::TrimBlanks(l.value));
    std::optional<AttributeName> name;
    if (l.label == "DESCRIPTION" && !descriptions.empty()) name = tables_.AttributeOf("DESCRIPTION", descriptions[0]);
    // A label not settled as DESCRIPTION belongs to the first category type whose last keyword
    // equals it, and the value goes to the attribute of that type's first keyword. The test on
    // name keeps later types from replacing the first match.
    for (const auto& type : tables_.CategoryTypes()) {
      const auto keywords = tables_.KeywordsOf(type);
      if (!name && !keywords.empty() && keywords.back() == l.label) name = tables_.AttributeOf(type, keywords[0]);
    }
    if (name) {
      item.reference[name->name] = value;
    } else {
      Lost("MATERIALS line " + l.label, l.line, "the attribute table maps it to no attribute");
    }
  }
  materials_.push_back(item);
}

// Adds a part with a free id to the current pipeline. The reference it returns points into
// model_.parts and holds only until another part is added, so a caller must finish with it first.
Part& Importer::NewPart(const Record& r, const std::string& name) {
  Part part;
  part.keyword = r.keyword;
  part.line = r.line;
  part.type = TypeNameOf(r);
  // The latest pipeline is the current one. Before any PIPELINE-REFERENCE this gives 0, the index
  // of the default pipeline added further down.
  part.pipeline = std::max(0, static_cast<int>(model_.pipelines.size()) - 1);
  std::string id = name.empty() ? r.keyword + "-" + std::to_string(r.line) : name;
  std::replace(id.begin(), id.end(), ':', '_');
  std::replace(id.begin(), id.end(), ' ', '_');
  // A name that is already taken gives way to keyword and line, such as VALVE-120, which can be
  // traced in the PCF; "_" is added only if that is taken too.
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
  // These go first because they may continue the open run; any other component ends it on the next
  // line.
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
    // Port 1 sits on the header and points from the outlet towards it. It is not matched by
    // position, and it has no size, so the olet's size comes from the outlet, port 2. The last
    // argument of Unit is the direction used when the two points coincide.
    part.ports.push_back({"1", c, Unit(c - b, {0, 0, -1}), "", "", "", StyleRank::None, false});
    part.ports.push_back({"2", b, Unit(b - c, {0, 0, 1}), "", SizeOf(*branch), "", StyleRank::None, true});
    // Queued for ResolveBranches, as the header may come later in the file. The part is kept by
    // index because model_.parts may move as it grows.
    branches_.push_back({r.keyword, r.line, static_cast<int>(model_.parts.size() - 1), -1, c, b, SizeOf(*branch),
                         std::nullopt});
  } else {
    PortsFromPoints(part, r);
  }
  Classify(part, r);
  Lines(part, r);
}

// Makes the ports in a fixed order, ends, then branches, then tapping. Other code relies on it:
// port 0 is the first end when there is one, and Bolt takes its size from there.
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
    // Starting value for when geometry gives no direction: the first end faces -X, the others +X.
    Vec dir = fallback * (i == 0 ? -1.0 : 1.0);
    // An end points away from the centre. Without a centre, or with the end lying on it, it points
    // away from the opposite end: ends at (0,0,0) and (100,0,0) face (-1,0,0) and (1,0,0).
    if (centre && !Near(at, At(*centre), 1e-6)) {
      dir = Unit(at - At(*centre), dir);
    } else if (ends.size() >= 2) {
      dir = Unit(at - At(*ends[i == 0 ? 1 : 0]), dir);
    }
    part.ports.push_back({std::to_string(i + 1), at, dir, "", SizeOf(*ends[i]), "", StyleRank::None, true});
    // A style stated on the point line is stored with its rank, so that ResolveEndStyles can tell
    // where it came from.
    if (!ends[i]->end_text.empty()) {
      part.ports.back().style = tables_.EndStyleFor(ends[i]->end_text);
      part.ports.back().rank = StyleRank::EndText;
    }
  }
  // Names go on from the ends, so the branch of a tee with two ends is port "3". Without a centre
  // the branch is taken to point up.
  for (const auto* b : branches) {
    const Vec at = At(*b);
    const Vec dir = centre ? Unit(at - At(*centre), {0, 0, 1}) : Vec{0, 0, 1};
    part.ports.push_back(
        {std::to_string(part.ports.size() + 1), at, dir, "", SizeOf(*b), "", StyleRank::None, true});
  }
  if (tapping) {
    const Vec at = At(*tapping);
    // The tapping is left out of matching by position, so it cannot take the place of a real end
    // or give the part its size.
    part.ports.push_back({"T", at, {0, 0, 1}, "", SizeOf(*tapping), "", StyleRank::None, false});
    part.tapping_ports.push_back("T");
    // True when the tapping lies on the centre within the model's tolerance or, much more tightly,
    // on one of the ends.
    part.tapping_at_key_point = centre && Near(at, At(*centre), model_.tolerance);
    for (const auto* e : ends) part.tapping_at_key_point = part.tapping_at_key_point || Near(at, At(*e), 1e-6);
  }
}

void Importer::Classify(Part& part, const Record& r) {
  part.skey = pcfread::AttributeValue(r, "SKEY");
  const SymbolChoice choice = tables_.SymbolFor(r.keyword, part.skey, IsoComponentOf(r.keyword));
  part.symbol = choice.piping_symbol;
  tables_.OptionsFor(r.keyword);
  // A style given by the symbol choice itself goes before one looked up by its code. With neither,
  // the part's style is left as it was.
  if (!choice.end_style.empty()) {
    part.style = choice.end_style;
  } else if (!choice.code.empty()) {
    part.style = tables_.EndStyleFor(choice.code);
  }
}

// The record's attribute lines: into attributes where the attribute table
// names one, the rest counted as recomputed or lost.
void Importer::Lines(Part& part, const Record& r, int item_codes_to_skip) {
  // Set while reading the lines under a MESSAGE- label, so that their STATUS and TEXT are not
  // taken for attributes of the part. Any other label that gets past that test clears it.
  bool in_message = false;
  for (const auto& l : r.lines) {
    const std::string value(pcfread::TrimBlanks(l.value));
    if (l.label.rfind("MESSAGE-", 0) == 0) {
      in_message = true;
      // The message's text is the first TEXT line below it in the record, or empty if there is
      // none. The table is asked for label and text together.
      const std::string text = [&] {
        for (const auto& m : r.lines)
          if (m.line > l.line && m.label == "TEXT") return std::string(pcfread::TrimBlanks(m.value));
        return std::string();
      }();
      if (tables_.HasEmbeddedMessage(l.label, text)) {
        Recomputed(l.label + " in a component record", l.line, "the message table writes it again");
      } else {
        Lost(l.label + " in a component record", l.line, "no message table row gives it");
      }
      continue;
    }
    if (in_message && (l.label == "STATUS" || l.label == "TEXT")) continue;
    in_message = false;
    // The caller says how many leading ITEM-CODE lines to pass over. With 1, the first is skipped
    // and a second one becomes the part's item code.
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
      // Holds the PCF's name for now; ResolvePipelines compares these names and then replaces them
      // by spool ids.
      part.spool = value;
      continue;
    }
    // The line belongs to the piece added last, so its flag is set. ResolveInsulation later turns
    // the flags into a range.
    if (l.label == "INSULATION" && part.route && !part.route->pieces_insulated.empty()) {
      part.route->pieces_insulated.back() = true;
      continue;
    }
    // No continue is needed, since the label is also in GeometryLabels and the next test leaves
    // the loop step.
    if (l.label == "INSULATION-SPEC") part.insulation_spec = value;
    if (GeometryLabels().count(l.label)) continue;
    if (l.label == "SPINDLE-DIRECTION" || l.label == "FLAT-DIRECTION") {
      // The module reads both from the part's reference axis: a spindle
      // points along its up, a flat side faces away from it.
      if (const auto word = DirectionWord(value)) {
        // A flat side is the opposite of up, so FLAT-DIRECTION DOWN gives an up of (0,0,1), while
        // SPINDLE-DIRECTION UP gives the same vector directly.
        part.up = l.label == "SPINDLE-DIRECTION" ? *word : *word * -1.0;
        Recomputed(l.label + " line", l.line, "written from the part's reference axis, which the import sets from it");
      } else {
        Lost(l.label + " line", l.line, "a direction other than a plant axis, which the import does not orient");
      }
      continue;
    }
    if (l.label == "DIRECTION") {
      Recomputed(l.label + " line", l.line, "computed from the part's ports and reference axis");
      continue;
    }
    const auto keywords = tables_.KeywordsOf("Component");
    auto name = tables_.AttributeOf("Component", l.label);
    // Only a label the table does not know at all gets a new row. One it knows without an
    // attribute stays nameless and is counted as recomputed below.
    if (!name && std::find(keywords.begin(), keywords.end(), l.label) == keywords.end())
      name = tables_.AddAttribute("Component", l.label);
    if (name) {
      (name->instance ? part.instance : part.reference)[name->name] = value;
      // The code is also kept outside the attributes because ResolveMaterials joins parts and
      // MATERIALS items on it.
      if (l.label == "ITEM-CODE") part.item_code = value;
    } else {
      Recomputed(l.label + " line", l.line, "computed by the attribute rule or the run, not held by the model");
    }
  }
}

void Importer::Weld(const Record& r) {
  const std::string name = NameOrTag(r);
  const std::string weld_type = tables_.WeldTypeOfSkey(pcfread::AttributeValue(r, "SKEY"));
  const auto* end = PointOf(r, PointKind::End);
  // A weld is a mere mark only if it has no name, tag or item code, its SKEY gives a weld type,
  // and it has an end point. Otherwise it becomes a part, so that its data has a place in the
  // model.
  if (name.empty() && pcfread::AttributeValue(r, "ITEM-CODE").empty() && !weld_type.empty() && end) {
    // A joint weld: the weld table writes it again where the two ends meet.
    model_.marks.push_back({At(*end), weld_type, "", "", r.line});
    return;
  }
  Part& part = NewPart(r, name);
  PortsFromPoints(part, r);
  Classify(part, r);
  Lines(part, r);
}

void Importer::Bolt(const Record& r) {
  if (model_.parts.empty()) return Lost("BOLT record before any component", r.line, "no joint to bolt");
  // A BOLT record names no part; it belongs to the one added last, so the order of the records
  // decides.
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
  // Keeps Finish from giving this part the unbolted symbol.
  part.bolted = true;
  // Set here first, so the size the bolts are looked up with stands: Finish uses emplace, which
  // does not overwrite it.
  part.instance["V_NominalSize"] = part.ports[0].size;
  (void)tables_.BoltFor(part.ports[0].size, part.symbol, quantity, lines);
  Recomputed("BOLT record", r.line, "the bolt tables write it at the joint of its part");
}

void Importer::Marker(const Record& r) {
  const auto* at = PointOf(r, PointKind::CoOrds);
  if (r.keyword == "INSULATION-SYMBOL" && at && LastPipe() >= 0) {
    // Held back until Finish, because the insulation items it is paired with may stand later in
    // the file and the pipe's route may still grow.
    insulation_symbols_.push_back({LastPipe(), At(*at), pcfread::AttributeValue(r, "ITEM-CODE"),
                                   pcfread::AttributeValue(r, "SIZE"), r.line});
    return;
  }
  if (r.keyword == "ISO-SPLIT-POINT" && at && LastPipe() >= 0) {
    // Relies on LastPipe giving the index of a part that has a route.
    model_.parts[static_cast<std::size_t>(LastPipe())].route->split_points.push_back(At(*at));
    return;
  }
  if (r.keyword == "END-CONNECTION-EQUIPMENT" && at) {
    Equipment e;
    e.id = pcfread::AttributeValue(r, "CONNECTION-REFERENCE");
    if (e.id.empty()) e.id = "EQUIPMENT-" + std::to_string(r.line);
    // The reference as written is kept for the attribute, while the id is cleaned and made
    // distinct.
    const std::string name = e.id;
    std::replace(e.id.begin(), e.id.end(), ':', '_');
    while (ids_.count(e.id)) e.id += "_";
    ids_.insert(e.id);
    if (const auto attribute = tables_.AttributeOf("Component", "CONNECTION-REFERENCE"))
      e.attributes[attribute->name] = name;
    // The record's point gives a place but no direction, so +X stands in; size and style stay
    // empty.
    e.port = {"N1", At(*at), {1, 0, 0}, "", "", "", StyleRank::None, true};
    model_.equipment.push_back(e);
    return;
  }
  if (r.keyword == "END-CONNECTION-PIPELINE" && at) {
    // "Spool: S Pipe Line: L", as the run builds it from the part on the other side.
    const std::string ref = pcfread::AttributeValue(r, "PIPELINE-REFERENCE");
    // "Spool: " has 7 characters and " Pipe Line: " has 12. In "Spool: A1 Pipe Line: L-20" the
    // second is found at 9, so the spool is the 2 characters from 7, "A1", and the line starts at
    // 21, "L-20".
    const auto s = ref.find("Spool: "), l = ref.find(" Pipe Line: ");
    if (s == 0 && l != std::string::npos) {
      const std::string line(pcfread::TrimBlanks(std::string_view(ref).substr(l + 12)));
      spool_lines_.push_back({ref.substr(7, l - 7), line, r.line, At(*at)});
      return;
    }
    return Lost("END-CONNECTION-PIPELINE record", r.line, "its reference names no spool and line");
  }
  if (r.keyword.rfind("MESSAGE-", 0) == 0 && at) {
    const std::string text = pcfread::AttributeValue(r, "TEXT");
    if (!tables_.ComponentMessages(r.keyword, text).empty()) {
      // An empty weld type is what tells a message mark from a weld mark in Finish.
      model_.marks.push_back({At(*at), "", r.keyword, text, r.line});
      return;
    }
    return Lost(r.keyword + " record", r.line, "no model object carries it");
  }
  Lost(r.keyword + " record", r.line, "no model object carries it");
}

// The order of the steps matters: routes are closed before anything measures against them, sizes
// are set before bolts are looked up, and parts are connected before free ends and joint marks are
// judged.
void Importer::Finish() {
  // The part's size is that of its first end, as the geometry reads it.
  CloseRoutes();
  for (const Part& part : model_.parts)
    for (const Port& port : part.ports)
      if (port.style == kNoEndStyle) (void)tables_.NoEndStyle();
  OrientZeroLength();
  ResolveBranches();
  ResolvePipelines();
  // A part's size is that of its first sized end, as the geometry reads it.
  for (Part& part : model_.parts)
    for (const Port& port : part.ports)
      if (!port.size.empty() && port.by_position) {
        // Ports not matched by position, such as a tapping or an olet's header side, are passed
        // over. A size already set, as by Bolt, is kept.
        part.instance.emplace("V_NominalSize", port.size);
        break;
      }
  // Second choice for parts that got no size above: the first port counts even if it is not
  // matched by position.
  for (Part& part : model_.parts)
    if (!part.ports.empty() && !part.ports[0].size.empty()) part.instance.emplace("V_NominalSize", part.ports[0].size);
  // The tables would give bolts for this size and symbol, yet no BOLT record was taken for the
  // part. It gets the unbolted symbol; pipes with a route are left alone.
  for (Part& part : model_.parts)
    if (!part.bolted && !part.route && part.instance.count("V_NominalSize") &&
        tables_.Bolts(part.instance.at("V_NominalSize"), part.symbol))
      part.symbol = tables_.UnboltedSymbol(part.symbol);
  ConnectByPosition(model_);
  // Needs the peers set by ConnectByPosition to know which ends are free, and comes before
  // ResolveEndStyles so that the added pipes are covered too.
  AddLineEnds();
  ResolveEndStyles(model_, tables_);
  // A joint record comes back only where two parts of the file meet.
  const std::vector<bool> at_joint = MarksAtJoints(model_);
  // at_joint runs parallel to model_.marks, so no mark may be added or removed between the two.
  for (std::size_t i = 0; i < model_.marks.size(); ++i) {
    const JointMark& mark = model_.marks[i];
    const bool weld = !mark.weld_type.empty();
    const std::string what = weld ? "WELD record of a joint" : mark.message_keyword + " record";
    if (at_joint[i]) {
      Recomputed(what, mark.line, weld ? "the weld table writes it where its two parts meet"
                                       : "the message table writes it at the joint");
    } else {
      Lost(what, mark.line, "no two parts of the file meet where it stands");
    }
  }
  ResolveMaterials();
  ResolveInsulation();
}

// Settles which pipeline each spool belongs to, then gives the spools ids. The comparisons up to
// the last loop work on spool names from the PCF, so they must come before that loop swaps in the
// ids.
void Importer::ResolvePipelines() {
  for (const SpoolLine& s : spool_lines_) {
    int line = -1;
    for (std::size_t i = 0; i < model_.pipelines.size(); ++i)
      if (model_.pipelines[i].id == s.line) line = static_cast<int>(i);
    bool any = false;
    for (const Part& p : model_.parts) any = any || p.spool == s.spool;
    // No part bears this spool, so the file does not hold the other side. AddLineEnds deals with
    // it once the connections are known.
    if (!any) {
      line_ends_.push_back(s);
      continue;
    }
    if (line < 0) {
      // The new line starts with the attributes of the first pipeline and gets its own reference.
      // front() has an element here because a part was found, and NewPart adds a default pipeline
      // when there is none.
      pcfimport::Pipeline other = model_.pipelines.front();
      other.id = s.line;
      for (std::replace(other.id.begin(), other.id.end(), ':', '_'); ids_.count(other.id);) other.id += "_";
      ids_.insert(other.id);
      if (const auto name = tables_.AttributeOf("Pipeline", "PIPELINE-REFERENCE"))
        other.attributes[name->name] = s.line;
      model_.pipelines.push_back(other);
      line = static_cast<int>(model_.pipelines.size() - 1);
    }
    for (Part& p : model_.parts)
      if (p.spool == s.spool) p.pipeline = line;
    Recomputed("END-CONNECTION-PIPELINE record", s.record_line, "the run writes it where two lines meet");
  }
  // Done before the loop below, which follows each route's support_ids to give a support the
  // pipeline of its pipe, including any change made above.
  PlaceRouteSupports();
  std::set<std::string> spools;
  for (Part& p : model_.parts) {
    if (p.route_support) {
      for (const Part& q : model_.parts)
        if (q.route)
          for (const auto& id : q.route->support_ids)
            if (id == p.id) p.pipeline = q.pipeline;
    }
    // insert tells whether the name is new, so each distinct spool gets one entry, in the order of
    // the parts.
    if (!p.spool.empty() && spools.insert(p.spool).second) {
      std::string id = p.spool;
      std::replace(id.begin(), id.end(), ':', '_');
      while (ids_.count(id)) id += "_";
      ids_.insert(id);
      model_.spools.push_back({id, p.spool});
    }
  }
  for (Part& p : model_.parts)
    for (const Spool& s : model_.spools)
      if (s.name == p.spool && !p.spool.empty()) {
        p.spool = s.id;
        // Stops the new id from being taken for another spool's name. With spools "A:1" and "A_1"
        // the ids are "A_1" and "A_1_"; going on would move a part of the first into the second.
        break;
      }
}

// A line the PCF ends on but does not hold: a route-only pipe of that line
// and spool at the end, which a run leaves out of the PCF but names in the
// END-CONNECTION-PIPELINE record.
void Importer::AddLineEnds() {
  for (const SpoolLine& s : line_ends_) {
    int part = -1, port = -1;
    for (std::size_t i = 0; i < model_.parts.size() && part < 0; ++i)
      for (std::size_t k = 0; k < model_.parts[i].ports.size(); ++k) {
        const Port& p = model_.parts[i].ports[k];
        // Only an unconnected end that takes part in matching by position qualifies; the first one
        // found is used.
        if (p.by_position && p.peer_part < 0 && Near(p.at, s.at, model_.tolerance)) {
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
      // Unlike in ResolvePipelines, nothing is copied from another line: this one carries its
      // reference alone.
      pcfimport::Pipeline other;
      other.id = s.line;
      for (std::replace(other.id.begin(), other.id.end(), ':', '_'); ids_.count(other.id);) other.id += "_";
      ids_.insert(other.id);
      if (const auto name = tables_.AttributeOf("Pipeline", "PIPELINE-REFERENCE")) other.attributes[name->name] = s.line;
      model_.pipelines.push_back(other);
      line = static_cast<int>(model_.pipelines.size() - 1);
    }
    std::string spool;
    // By now parts hold spool ids, so the name is looked up in model_.spools and an existing entry
    // is used again.
    for (const Spool& existing : model_.spools)
      if (existing.name == s.spool) spool = existing.id;
    if (spool.empty()) {
      spool = s.spool;
      for (std::replace(spool.begin(), spool.end(), ':', '_'); ids_.count(spool);) spool += "_";
      ids_.insert(spool);
      model_.spools.push_back({spool, s.spool});
    }
    // A reference into model_.parts, so all use of it must come before the push_back below, which
    // may move the parts.
    Port& end = model_.parts[static_cast<std::size_t>(part)].ports[static_cast<std::size_t>(port)];
    Part stub;
    stub.id = "END-" + model_.pipelines[static_cast<std::size_t>(line)].id;
    while (ids_.count(stub.id)) stub.id += "_";
    ids_.insert(stub.id);
    stub.type = "ORNPipe";
    stub.keyword = "PIPE";
    stub.symbol = tables_.SymbolFor("PIPE", "", "PIPE").piping_symbol;
    stub.spool = spool;
    stub.pipeline = line;
    stub.line = s.record_line;
    // The stub is one unit long, enough to have a direction: an end at (100,0,0) facing +X gives
    // (101,0,0).
    const Vec beyond = end.at + end.dir * 1.0;
    stub.route = Route{};
    stub.route->points = {beyond, end.at};
    stub.route->route_only = true;
    Port far{"1", beyond, end.dir, "", end.size, "", StyleRank::None, false};
    Port near{"2", end.at, end.dir * -1.0, "", end.size, "", StyleRank::None, false};
    // The connection is written on the stub's side as part id, colon, port name.
    near.connected = model_.parts[static_cast<std::size_t>(part)].id + ":" + end.name;
    // The size before the push_back is the index the stub will get, and peer port 1 is near, the
    // second entry of its ports.
    end.peer_part = static_cast<int>(model_.parts.size());
    end.peer_port = 1;
    stub.ports = {far, near};
    model_.parts.push_back(stub);
    Recomputed("END-CONNECTION-PIPELINE record", s.record_line, "the run writes it where two lines meet");
    Assumed("route-only pipe of a line the file does not hold", s.record_line,
            "it stands for the line's end, so the run names it; a PCF leaves it out");
  }
}

void Importer::ResolveMaterials() {
  std::map<std::string, const MaterialItem*> by_code;
  std::set<std::string> used;
  // The first item of a code wins. The pointers stay valid because materials_ no longer changes.
  for (const MaterialItem& item : materials_)
    if (!item.insulation && !by_code.count(item.code)) by_code[item.code] = &item;
  for (Part& p : model_.parts) {
    if (!p.support_reference.empty()) used.insert(p.support_reference);
    const auto it = by_code.find(p.item_code);
    if (it == by_code.end()) continue;
    used.insert(p.item_code);
    // emplace lets a value from the component's own lines stand and fills in only what it lacks.
    for (const auto& [name, value] : it->second->reference) p.reference.emplace(name, value);
  }
  for (const MaterialItem& item : materials_)
    if (!item.insulation && !used.count(item.code))
      Lost("MATERIALS item of no component", item.line, "no record of the file has its item code");
}

void Importer::ResolveInsulation() {
  // Insulation items are handed out to symbols in file order. A symbol without a pipe does not use
  // one up.
  std::size_t next_item = 0;
  std::vector<const MaterialItem*> items;
  for (const MaterialItem& item : materials_)
    if (item.insulation) items.push_back(&item);
  for (const Symbol& s : insulation_symbols_) {
    Part* pipe = nullptr;
    // A pipe that starts at the symbol is preferred, the last one if several do. Only without such
    // a pipe is the first one taken whose route passes through the point.
    for (Part& p : model_.parts)
      if (p.route && p.route->points.size() >= 2 && Near(p.route->points.front(), s.at, model_.tolerance)) pipe = &p;
    if (!pipe) {
      for (Part& p : model_.parts)
        if (!pipe && p.route && OnRoute(p, s.at)) pipe = &p;
    }
    if (!pipe) {
      Lost("INSULATION-SYMBOL record", s.line, "no pipe of the file carries it");
      continue;
    }
    const auto& pieces = pipe->route->pieces_insulated;
    int from = -1, to = -1;
    // The range runs from the first insulated piece to one past the last: flags 0, 1, 1, 0 give
    // from 1 and to 3. Bare pieces in between fall inside it, and no flag at all gives 0 and 0.
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i]) {
        if (from < 0) from = static_cast<int>(i);
        to = static_cast<int>(i) + 1;
      }
    if (from < 0) from = to = 0;
    Insulation ins;
    ins.line = s.line;
    if (next_item < items.size()) ins.id = items[next_item++]->code;
    // An item code that is empty or already used as an id cannot serve, so the symbol's line makes
    // one.
    if (ins.id.empty() || ids_.count(ins.id)) ins.id = "INSULATION-" + std::to_string(s.line);
    ids_.insert(ins.id);
    ins.from = from;
    ins.to = to;
    ins.first = s.at;
    ins.last = pipe->route->points.back();
    if (!s.item_code.empty()) ins.attributes["V_ItemCode"] = s.item_code;
    if (!s.size.empty()) ins.attributes["V_InsulationThickness"] = s.size;
    // INSULATION-SPEC of one layer is "material, type".
    if (const auto comma = pipe->insulation_spec.find(", "); comma != std::string::npos) {
      // Only the first ", " splits: "Wool, Hot" gives material "Wool" and type "Hot", and any
      // further comma stays in the type.
      ins.attributes["V_MaterialName"] = pipe->insulation_spec.substr(0, comma);
      ins.attributes["V_InsulationType"] = pipe->insulation_spec.substr(comma + 2);
    }
    pipe->insulation.push_back(ins);
    Recomputed("INSULATION-SYMBOL record", s.line, "the pipe's insulation writes it again");
  }
}

ImportResult ImportPcf(const pcfread::PcfDocument& doc, const std::string& pcf_name) {
  // Each import gets a new Importer, since ids, open run and report lists build up in it and would
  // carry over.
  return Importer(doc, pcf_name).Run();
}

}  // namespace pcfimport
