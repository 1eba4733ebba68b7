// The records of a PCF as parts of a model: its texts made UTF-8, one pass
// in PCF order handing each record to its handler, then the joins that need
// the whole file (branches, pipelines, connections) and the project's files.
#include <algorithm>
#include <map>

#include "filehost/text/utf8.h"
#include "pcfimport/importer.h"
#include "starter/starter_files.h"

namespace pcfimport {

namespace {

constexpr double kInch = 25.4;

}  // namespace

// Whether `text` is UTF-8 without NUL, which no table cell takes.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();)
    if (filehost::DecodeUtf8(text, i) <= 0) return false;
  return true;
}

// Replaces what is not UTF-8 (and NUL) by U+FFFD; true when it had to.
bool MakeUtf8(std::string& text) {
  if (IsUtf8(text)) return false;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    if (filehost::DecodeUtf8(text, i) > 0) {
      out.append(text, from, i - from);
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  text = std::move(out);
  return true;
}

namespace {

bool RecordIsUtf8(const Record& r) {
  if (!IsUtf8(r.keyword) || !IsUtf8(r.value)) return false;
  for (const auto& p : r.points)
    if (!IsUtf8(p.end_text)) return false;
  for (const auto& l : r.lines)
    if (!IsUtf8(l.label) || !IsUtf8(l.value)) return false;
  return true;
}

}  // namespace

// The PCF is read as it is; only a PCF with text that is not UTF-8 is copied
// to be mended (the reader gives UTF-8 but for bytes it cannot read as text).
Importer::Importer(const pcfread::PcfDocument& doc, const std::string& name) : doc_(&doc) {
  model_.description = "Imported from " + name + " by pcfgen import-pcf";
  if (MakeUtf8(model_.description))
    Lost("text that is not UTF-8", 0, "the file name's bytes are written as U+FFFD");
  bool mend = !IsUtf8(doc.bore_unit) || !IsUtf8(doc.coords_unit);
  for (const auto& p : doc.pipelines) mend = mend || !IsUtf8(p);
  for (const Record& r : doc.records) mend = mend || !RecordIsUtf8(r);
  if (!mend) return;
  mended_ = doc;
  doc_ = &*mended_;
  for (Record& r : mended_->records) {
    if (RecordIsUtf8(r)) continue;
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
  for (auto& p : mended_->pipelines) MakeUtf8(p);
  MakeUtf8(mended_->bore_unit);
  MakeUtf8(mended_->coords_unit);
}

ImportResult Importer::Run() {
  bore_inch_ = doc_->bore_unit == "INCH";
  static const std::map<std::string, double> kScale = {{"MM", 1.0}, {"CM", 10.0}, {"M", 1000.0}, {"INCH", kInch}};
  if (const auto scale = kScale.find(doc_->coords_unit); scale != kScale.end()) coords_scale_ = scale->second;
  std::map<std::string, std::string> units;
  std::map<std::string, int> unit_lines;
  for (const Record& r : doc_->records)
    if (r.keyword.rfind("UNITS-", 0) == 0) {
      units[r.keyword] = std::string(pcfread::TrimBlanks(r.value));
      unit_lines[r.keyword] = r.line;
    }
  if (std::string unknown; !tables_.UseUnits(units, &unknown))
    Lost(unknown, unit_lines[unknown.substr(0, unknown.find(' '))],
         "no unit table word gives it; the project keeps the starter table's unit");
  model_.scale = coords_scale_;
  model_.parts.reserve(static_cast<std::size_t>(doc_->component_count));
  ids_.reserve(static_cast<std::size_t>(doc_->component_count));
  for (const Record& r : doc_->records)
    for (const auto& p : r.points) finest_decimals_ = std::max(finest_decimals_, p.decimals);
  for (const Record& r : doc_->records) {
    if (r.kind != RecordKind::Component && r.kind != RecordKind::Bolt) open_run_ = -1;
    switch (r.kind) {
      case RecordKind::Header: Header(r); break;
      case RecordKind::Section: Material(r); break;
      case RecordKind::Component: Component(r); break;
      case RecordKind::Bolt: Bolt(r); break;
      case RecordKind::Marker: Marker(r); break;
      case RecordKind::Attribute: break;  // a reader makes no record of one
    }
  }
  Finish();
  // BEND-RADIUS lines in the co-ordinates' unit say the project's lengths are in it.
  if (radius_in_coords_.value_or(false)) tables_.UseLengthUnit(doc_->coords_unit);
  // Straight lengths are written with LA_3DF_PCFMessage off, message records
  // with it on: the PCF says which its writer had, where it has one and not the other.
  const bool message_records =
      !imbedded_.empty() || std::any_of(doc_->records.begin(), doc_->records.end(),
                                        [](const Record& r) { return r.keyword.rfind("MESSAGE-", 0) == 0; });
  const bool message_off = !straight_lengths_.empty() && !message_records;
  if (message_off) {
    Assumed("LA_3DF_PCFMessage off", straight_lengths_.front().first,
            "the PCF writes straight lengths as MESSAGE and TEXT lines, and no message records");
    for (const char* label : {"MESSAGE", "TEXT"})
      reasons_.added_lines.emplace(label, "with LA_3DF_PCFMessage off the module writes every straight pipe's length");
  }
  if (!message_off)
    for (const auto& [message, text] : straight_lengths_)
      for (const int line : {message, text})
        Note(line, "a MESSAGE and its TEXT are written only with LA_3DF_PCFMessage off, which writes no message "
                   "records; the PCF has message records, which keep it on");

  ImportResult result;
  // What is asked of the parts after the model is written, which releases them.
  const bool nozzle = std::any_of(model_.parts.begin(), model_.parts.end(), [](const Part& p) { return p.keyword == "NOZZLE"; });
  result.pipelines = static_cast<int>(model_.pipelines.size());
  result.parts = static_cast<int>(model_.parts.size());
  result.files = tables_.Texts();
  result.files["model.json"] = ModelJson(std::move(model_));
  result.folders = {"isogen/Imported/Final-Basic", "tmp"};
  // The settings; the tables came with tables_.
  for (const starter::StarterFile& file : starter::FilesOf("import"))
    if (file.path.rfind("tables/", 0) != 0) result.files[std::string(file.path)] = std::string(file.text);
  if (message_off)
    if (std::string& toml = result.files["project.toml"]; toml.find("LA_3DF_PCFMessage = true") != std::string::npos)
      toml.replace(toml.find("LA_3DF_PCFMessage = true"), 24, "LA_3DF_PCFMessage = false");
  result.lost = std::move(lost_);
  result.reasons = std::move(reasons_);
  result.reasons.added.emplace("ITEM-CODE", in_materials_
                                                ? "the run lists every component's item code in MATERIALS, the PCF fewer"
                                                : "the run lists every component's item code in the MATERIALS section it "
                                                  "ends with");
  // What every run writes.
  for (const char* keyword : {"UNITS-BORE", "UNITS-CO-ORDS", "UNITS-BOLT-LENGTH", "UNITS-BOLT-DIA", "UNITS-WEIGHT"})
    result.reasons.added.emplace(keyword, "the run writes a unit line of each unit of its table");
  result.reasons.added.emplace("ISOGEN-FILES", "the run's PCF starts with ISOGEN-FILES");
  if (nozzle)
    result.reasons.added.emplace("END-CONNECTION-EQUIPMENT",
                                 "the module writes an END-CONNECTION-EQUIPMENT where a part meets a NOZZLE");
  result.reasons.added.emplace("MATERIALS", "the run's PCF ends with a MATERIALS section");
  for (const char* label : {"DIRECTION", "SPINDLE-DIRECTION", "FLAT-DIRECTION"})
    result.reasons.added_lines.emplace(label, "the module writes the direction lines of valves, instruments, reducers and "
                                              "supports from their ports and reference axis");
  result.reasons.added_lines.emplace("ANGLE", "the module writes the ANGLE of every elbow and pipe bend");
  result.reasons.added_lines.emplace("BEND-RADIUS", "the module writes the BEND-RADIUS of every pipe bend");
  result.assumed = assumed_;
  result.added_rows = tables_.AddedRows();
  return result;
}

std::string Importer::UniqueId(std::string id) {
  if (ids_.insert(id).second) return id;
  // The ids with fewer underscores were taken when this one last was: ids stay.
  std::size_t& underscores = underscores_[id];
  std::string unique = id + std::string(underscores + 1, '_');
  for (++underscores; !ids_.insert(unique).second; ++underscores) unique += '_';
  return unique;
}

void Importer::Header(const Record& r) {
  if (r.keyword == "PIPELINE-REFERENCE") return Pipeline(r);
  // The units come back from the unit table; the file list is the module's own.
  if (r.keyword.rfind("UNITS-", 0) == 0 && tables_.KnowsUnit(r.keyword)) return;
  if (r.keyword == "ISOGEN-FILES") return;
  if (r.keyword.rfind("UNITS-", 0) == 0)
    return Lost(r.keyword + " record", r.line, "the module writes no " + r.keyword + " line");
  // A header line at the margin, before any PIPELINE-REFERENCE: the run writes it in the pipeline's header.
  margin_lines_.push_back({r.keyword, r.value, r.line});
  Note(r.line, "a header line at the margin is written inside the pipeline header");
}

void Importer::Marker(const Record& r) {
  const auto* at = PointOf(r, PointKind::CoOrds);
  if (r.keyword == "INSULATION-SYMBOL" && at && LastPipe() >= 0) {
    insulation_symbols_.push_back({LastPipe(), At(*at), pcfread::AttributeValue(r, "ITEM-CODE"),
                                   pcfread::AttributeValue(r, "SIZE"), r.line, at->decimals, std::nullopt});
    const std::string length = pcfread::AttributeValue(r, "LENGTH");
    char* end = nullptr;
    if (const double value = std::strtod(length.c_str(), &end); end != length.c_str() && value > 0)
      insulation_symbols_.back().length = value * coords_scale_;
    return;
  }
  if (r.keyword == "ISO-SPLIT-POINT" && at && LastPipe() >= 0) {
    model_.parts[static_cast<std::size_t>(LastPipe())].route->split_points.push_back(At(*at));
    return;
  }
  if (r.keyword == "END-CONNECTION-EQUIPMENT" && at) {
    Equipment e;
    e.id = pcfread::AttributeValue(r, "CONNECTION-REFERENCE");
    if (e.id.empty()) e.id = "EQUIPMENT-" + std::to_string(r.line);
    const std::string name = e.id;
    std::replace(e.id.begin(), e.id.end(), ':', '_');
    e.id = UniqueId(std::move(e.id));
    if (const auto attribute = tables_.AttributeOf("Component", "CONNECTION-REFERENCE"))
      e.attributes[attribute->name] = name;
    e.port = {"N1", At(*at), {1, 0, 0}, "", "", "", StyleRank::None, true};
    e.port.decimals = at->decimals;
    model_.equipment.push_back(e);
    return;
  }
  if (r.keyword == "END-CONNECTION-PIPELINE" && at) {
    // "Spool: S Pipe Line: L", as the run builds it from the part on the other side.
    const std::string ref = pcfread::AttributeValue(r, "PIPELINE-REFERENCE");
    const auto s = ref.find("Spool: "), l = ref.find(" Pipe Line: ");
    if (s == 0 && l != std::string::npos) {
      spool_lines_.push_back({ref.substr(7, l - 7), std::string(pcfread::TrimBlanks(ref.substr(l + 12))), r.line, At(*at), at->decimals});
      return;
    }
    return Lost("END-CONNECTION-PIPELINE record", r.line, "its reference names no spool and line");
  }
  if (r.keyword.rfind("MESSAGE-", 0) == 0 && at) {
    // A message at a joint: the message table writes it again there.
    JointMark mark;
    mark.at = At(*at);
    mark.message_keyword = r.keyword;
    mark.message_text = pcfread::AttributeValue(r, "TEXT");
    mark.message_status = pcfread::AttributeValue(r, "STATUS");
    mark.line = r.line;
    mark.decimals = at->decimals;
    model_.marks.push_back(mark);
    return;
  }
  // A message without CO-ORDS stands before the component it describes, as some writers put it.
  if (r.keyword.rfind("MESSAGE-", 0) == 0)
    return Lost(r.keyword + " record", r.line,
                "a message without CO-ORDS: the module writes a message inside a record or at a joint");
  Lost(r.keyword + " record", r.line, "no model object carries it");
}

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
        part.instance.emplace("V_NominalSize", port.size);
        break;
      }
  for (Part& part : model_.parts)
    if (!part.ports.empty() && !part.ports[0].size.empty()) part.instance.emplace("V_NominalSize", part.ports[0].size);
  ResolveBolts();
  ConnectByPosition(model_);
  AddLineEnds();
  ResolveEndStyles(model_);
  ResolveJointMarks();
  ResolveImbeddedMessages();
  ResolveOptions();
  ResolveMaterials();
  ResolveInsulation();
}

ImportResult ImportPcf(const pcfread::PcfDocument& doc, const std::string& pcf_name) {
  ImportResult result = Importer(doc, pcf_name).Run();
  result.not_read = doc.skipped;
  return result;
}

}  // namespace pcfimport
