// The imported model as model.json, the project folder and the report.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "filehost/project/project_file.h"

#include "pcfimport/import_data.h"
#include "pcfimport/import_pcf.h"

namespace pcfimport {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Rounds to six decimals. The last step turns a negative zero into plain zero, since -0.0 == 0
// holds: -0.0000002 scales to -0.2, rounds to -0.0 and would otherwise be written as "-0.0".
double Round(double v) {
  const double r = std::round(v * 1e6) / 1e6;
  return r == 0 ? 0.0 : r;
}

Json Point(Vec v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// Starts from an explicit object so that an empty map gives {} and not null. The map hands its
// names over sorted, so equal maps dump to equal text, which References::Of relies on for its key.
Json Attributes(const std::map<std::string, std::string>& attributes) {
  Json j = Json::object();
  for (const auto& [name, value] : attributes) j[name] = value;
  return j;
}

Json PortJson(const Port& p) {
  Json j;
  j["name"] = p.name;
  j["position"] = Point(p.at);
  j["direction"] = Point(p.dir);
  if (!p.connected.empty()) j["connected"] = p.connected;
  // Collected in a map first, so that a port with neither style nor size gets no "attributes" key
  // at all.
  std::map<std::string, std::string> attributes;
  if (!p.style.empty()) attributes["V_EndStyle"] = p.style;
  if (!p.size.empty()) attributes["V_NominalSize"] = p.size;
  if (!attributes.empty()) j["attributes"] = Attributes(attributes);
  return j;
}

// The attributes a part shares with the other parts of its kind and item code
// become one shared reference.
struct References {
  Json list = Json::array();
  std::unordered_map<std::string, std::string> by_key;
  std::unordered_set<std::string>& ids;
  std::unordered_map<std::string, int> numbered;  // by base: the number its last reference took

  std::string Of(const Part& part) {
    std::map<std::string, std::string> attributes = part.reference;
    if (!part.symbol.empty()) attributes[part.route ? "V_PartType" : "V_SubPartType"] = part.symbol;
    // A PCF names no standard, but a run reads one of each part it is given.
    attributes.emplace("V_Standard", "");
    // Each text with its length before it: no two sets of attributes give one key.
    std::string key = part.type + "\n" + part.support_reference + "\n";
    for (const auto& [name, value] : attributes)
      key.append(std::to_string(name.size())).append(1, ':').append(name).append(std::to_string(value.size())).append(1, ':').append(value);
    if (const auto it = by_key.find(key); it != by_key.end()) return it->second;
    std::string id = !part.support_reference.empty() ? part.support_reference
                     : !part.item_code.empty()        ? part.item_code
                                                      : part.keyword + "-REF";
    std::replace(id.begin(), id.end(), ':', '_');
    if (ids.count(id)) {
      // Numbered after those of its base taken before (ids stay taken).
      const std::string base = part.item_code.empty() ? part.keyword + "-REF" : part.item_code;
      int& n = numbered[base];
      n = std::max(n, 1);
      do {
        id = base + "-" + std::to_string(++n);
      } while (ids.count(id));
    }
    ids.insert(id);
    by_key[key] = id;
    list.push_back({{"id", id}, {"type", part.type}, {"attributes", Attributes(attributes)}});
    return id;
  }
};

}  // namespace

namespace {

// JSON written straight into the text, laid out as dump(2) lays it out
// `base` spaces in: a part's JSON is most of model.json, and building it as
// a JSON value first costs several allocations a member.
class PrettyWriter {
 public:
  PrettyWriter(std::string& out, std::size_t base) : out_(out), base_(base) {}

  void Object() { Open('}'); }
  void Array() { Open(']'); }
  void End() {
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.empty) NewLine();
    out_ += level.close;
  }
  void Key(std::string_view key) {
    Next();
    Text(key);
    out_ += ": ";
    after_key_ = true;
  }
  void Value(std::string_view text) {
    Element();
    Text(text);
  }
  void Value(const char* text) { Value(std::string_view(text)); }
  void Value(double number) {
    Element();
    if (!std::isfinite(number)) {
      out_ += "null";
      return;
    }
    char text[64];
    out_.append(text, nlohmann::detail::to_chars(text, text + sizeof text, number));
  }
  void Value(int number) {
    Element();
    out_ += std::to_string(number);
  }
  void Value(bool value) {
    Element();
    out_ += value ? "true" : "false";
  }
  void Null() {
    Element();
    out_ += "null";
  }
  void Point(Vec v) {
    Array();
    for (const double c : {Round(v.x), Round(v.y), Round(v.z)}) Value(c);
    End();
  }
  void Attributes(const std::map<std::string, std::string>& attributes) {
    Object();
    for (const auto& [name, value] : attributes) {
      Key(name);
      Value(value);
    }
    End();
  }

 private:
  struct Level {
    char close;
    bool empty = true;
  };
  void Open(char close) {
    Element();
    out_ += close == '}' ? '{' : '[';
    levels_.push_back({close});
  }
  // Before a value: its separator and line in an array, nothing after a key.
  void Element() {
    if (after_key_) {
      after_key_ = false;
    } else if (!levels_.empty()) {
      Next();
    }
  }
  void Next() {
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    NewLine();
  }
  void NewLine() {
    out_ += '\n';
    out_.append(base_ + 2 * levels_.size(), ' ');
  }
  // Plain text as it stands; any other as the library escapes it (and
  // refuses text that is not UTF-8).
  void Text(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b >= 0x20 && b < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
      out_.append(1, '"').append(text).append(1, '"');
    } else {
      out_ += Json(std::string(text)).dump();
    }
  }

  std::string& out_;
  std::size_t base_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

void WritePort(PrettyWriter& w, const Port& p) {
  w.Object();
  w.Key("name");
  w.Value(p.name);
  w.Key("position");
  w.Point(p.at);
  w.Key("direction");
  w.Point(p.dir);
  if (!p.connected.empty()) {
    w.Key("connected");
    w.Value(p.connected);
  }
  if (!p.style.empty() || !p.size.empty()) {
    w.Key("attributes");
    w.Object();
    if (!p.style.empty()) {
      w.Key("V_EndStyle");
      w.Value(p.style);
    }
    if (!p.size.empty()) {
      w.Key("V_NominalSize");
      w.Value(p.size);
    }
    w.End();
  }
  w.End();
}

// A pipe's route: its points, end styles, bend radii, supports, branches and split points.
void WriteRoute(PrettyWriter& w, const Part& part, const ImportedModel& m) {
  const Route& r = *part.route;
  const auto at_support = [&](std::size_t s, Vec point) {
    return Within(point, r.supports[s], m.Tolerance(r.decimals, r.support_decimals[s]));
  };
  w.Object();
  w.Key("points");
  w.Array();
  for (const Vec& p : r.points) w.Point(p);
  w.End();
  if (!part.ports[0].style.empty() && !part.ports[1].style.empty()) {
    w.Key("end_styles");
    w.Array();
    w.Value(part.ports[0].style);
    w.Value(part.ports[1].style);
    w.End();
  }
  if (!r.radii.empty()) {
    bool same = true;
    for (double radius : r.radii) same = same && std::fabs(radius - r.radii.front()) < 1e-6;
    if (same) {
      w.Key("bend_radius");
      w.Value(Round(r.radii.front()));
    } else {
      // Corners are the route points that are not the ends or a support's straight point.
      w.Key("bend_radii");
      w.Array();
      std::size_t corner = 0;
      for (std::size_t i = 0; i < r.points.size(); ++i) {
        bool straight = i == 0 || i + 1 == r.points.size();
        for (std::size_t s = 0; s < r.supports.size(); ++s) straight = straight || at_support(s, r.points[i]);
        if (!straight && corner < r.radii.size()) {
          w.Value(Round(r.radii[corner++]));
        } else {
          w.Null();
        }
      }
      w.End();
    }
  }
  if (!r.supports.empty()) {
    w.Key("supports");
    w.Array();
    for (std::size_t s = 0; s < r.supports.size(); ++s)
      for (std::size_t i = 0; i < r.points.size(); ++i)
        if (at_support(s, r.points[i])) {
          w.Object();
          w.Key("support");
          w.Value(r.support_ids[s]);
          w.Key("point");
          w.Value(static_cast<int>(i) + 1);
          w.End();
          break;
        }
    w.End();
  }
  if (!r.branches.empty()) {
    w.Key("branches");
    w.Array();
    for (const Branch& b : r.branches) {
      w.Object();
      w.Key("port");
      w.Value(b.port);
      w.Key("point");
      w.Point(b.point);
      if (b.angle) {
        w.Key("angle");
        w.Value(Round(*b.angle));
      }
      if (b.offset) {
        w.Key("offset");
        w.Value(Round(*b.offset));
      }
      if (b.route_point) {
        w.Key("route_point");
        w.Value(*b.route_point);
      }
      w.End();
    }
    w.End();
  }
  if (r.route_only) {
    w.Key("route_only");
    w.Value(true);
  }
  if (!r.split_points.empty()) {
    w.Key("split_points");
    w.Array();
    for (const Vec& p : r.split_points) w.Point(p);
    w.End();
  }
  w.End();
}

// A part as model.json holds it, written `base` spaces in.
void WritePart(std::string& out, std::size_t base, const ImportedModel& m, const Part& p, const std::string& reference) {
  PrettyWriter w(out, base);
  w.Object();
  w.Key("id");
  w.Value(p.id);
  w.Key("type");
  w.Value(p.type);
  w.Key("reference");
  w.Value(reference);
  if (!p.spool.empty()) {
    w.Key("spool");
    w.Value(p.spool);
  }
  if (!p.specification.empty()) {
    w.Key("specification");
    w.Value(p.specification);
  }
  if (p.support) {
    w.Key("kinds");
    w.Array();
    w.Value("support");
    w.End();
  }
  // The end style its writer appends to its SKEY: one of its own only where it appends one.
  const bool suffix = !p.route && !p.suffix_style.empty();
  if (suffix || !p.instance.empty()) {
    w.Key("attributes");
    if (suffix) {
      std::map<std::string, std::string> instance = p.instance;
      instance["V_EndStyle"] = p.suffix_style;
      w.Attributes(instance);
    } else {
      w.Attributes(p.instance);
    }
  }
  w.Key("ports");
  w.Array();
  for (const Port& port : p.ports) WritePort(w, port);
  w.End();
  if (p.route) {
    w.Key("route");
    WriteRoute(w, p, m);
  }
  if (p.up) {
    const Vec seed = std::fabs(p.up->x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec x = Unit(seed - *p.up * Dot(seed, *p.up), {1, 0, 0});
    w.Key("reference_axis");
    w.Object();
    w.Key("x");
    w.Point(x);
    w.Key("y");
    w.Point(Cross(*p.up, x));
    w.End();
  }
  if (!p.tapping_ports.empty()) {
    w.Key("tapping");
    w.Object();
    w.Key("at_key_point");
    w.Value(p.tapping_at_key_point);
    w.Key("ports");
    w.Array();
    for (const std::string& port : p.tapping_ports) w.Value(port);
    w.End();
    w.End();
  }
  if (!p.insulation.empty()) {
    w.Key("insulation");
    w.Array();
    for (const Insulation& ins : p.insulation) {
      w.Object();
      w.Key("id");
      w.Value(ins.id);
      w.Key("segments");
      w.Array();
      w.Value(ins.from);
      w.Value(ins.to);
      w.End();
      w.Key("extremities");
      w.Array();
      w.Point(ins.first);
      w.Point(ins.last);
      w.End();
      w.Key("attributes");
      w.Attributes(ins.attributes);
      w.End();
    }
    w.End();
  }
  w.End();
}

// Appends `text` (JSON as dump(2) writes it, whose texts hold no line break)
// as if it stood `spaces` deeper.
void AppendIndented(std::string& out, const std::string& text, std::size_t spaces) {
  std::size_t from = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
    out.append(text, from, nl + 1 - from).append(spaces, ' ');
    from = nl + 1;
  }
  out.append(text, from, std::string::npos);
}

// `text` without its last `tail`, which dump(2) ends an empty last member with.
void DropTail(std::string& text, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  if (text.size() >= n && text.compare(text.size() - n, n, tail) == 0) text.resize(text.size() - n);
}

}  // namespace

namespace {

// `release`, where given, is `m`: each part is emptied once it is written.
std::string ModelJsonOf(const ImportedModel& m, ImportedModel* release) {
  std::unordered_set<std::string> ids;
  ids.reserve(m.parts.size() + m.pipelines.size() + m.spools.size() + m.equipment.size());
  for (const Part& p : m.parts) {
    ids.insert(p.id);
    for (const Insulation& ins : p.insulation) ids.insert(ins.id);
  }
  for (const Pipeline& p : m.pipelines) ids.insert(p.id);
  for (const Spool& s : m.spools) ids.insert(s.id);
  for (const Equipment& e : m.equipment) ids.insert(e.id);
  References references{Json::array(), {}, ids, {}};

  // Each pipeline's parts in PCF order; the references are named in the
  // order the parts are written, pipeline by pipeline.
  std::vector<std::vector<std::size_t>> parts_of(m.pipelines.size());
  for (std::size_t i = 0; i < m.parts.size(); ++i)
    if (m.parts[i].pipeline >= 0 && static_cast<std::size_t>(m.parts[i].pipeline) < m.pipelines.size())
      parts_of[static_cast<std::size_t>(m.parts[i].pipeline)].push_back(i);
  std::vector<std::string> reference_of(m.parts.size());
  for (const auto& parts : parts_of)
    for (const std::size_t i : parts) reference_of[i] = references.Of(m.parts[i]);

  Json model;
  model["format"] = 1;
  model["units"] = "mm";
  model["description"] = m.description;
  model["references"] = std::move(references.list);
  if (!m.spools.empty()) {
    model["spools"] = Json::array();
    for (const Spool& s : m.spools)
      model["spools"].push_back({{"id", s.id}, {"part_number", s.name}, {"attributes", {{"V_Name", s.name}}}});
  }
  if (!m.equipment.empty()) {
    model["equipment"] = Json::array();
    for (const Equipment& e : m.equipment)
      model["equipment"].push_back({{"id", e.id},
                                    {"type", "ORNEquipment"},
                                    {"attributes", Attributes(e.attributes)},
                                    {"ports", Json::array({PortJson(e.port)})}});
  }
  model["pipelines"] = Json::array();
  std::string out = model.dump(2);
  model = Json();
  if (m.pipelines.empty()) return out + "\n";

  // The pipelines are written part by part as dump(2) would write them whole,
  // so that no more than one part is held as JSON at a time; past what the
  // loader reads the text is cut short, for the writer to refuse.
  const std::size_t limit = filehost::kModelLimitMb << 20;
  DropTail(out, "[]\n}");
  out += "[\n";
  constexpr std::size_t kSample = 1024;
  std::size_t written = 0, parts = 0;
  const std::size_t start = out.size();
  for (const auto& of_line : parts_of) parts += of_line.size();
  for (std::size_t line = 0; line < m.pipelines.size() && out.size() <= limit; ++line) {
    const Pipeline& pipeline = m.pipelines[line];
    std::string head =
        Json{{"id", pipeline.id}, {"attributes", Attributes(pipeline.attributes)}, {"parts", Json::array()}}.dump(2);
    out += "    ";
    if (parts_of[line].empty()) {
      AppendIndented(out, head, 4);
    } else {
      DropTail(head, "[]\n}");
      AppendIndented(out, head, 4);
      out += "[\n";
      for (std::size_t k = 0; k < parts_of[line].size() && out.size() <= limit; ++k) {
        const std::size_t i = parts_of[line][k];
        out += "        ";
        WritePart(out, 8, m, m.parts[i], reference_of[i]);
        out += k + 1 < parts_of[line].size() ? ",\n" : "\n";
        if (release) release->parts[i] = Part{};
        // Sized once from the first parts, so that the text is not copied as it doubles.
        if (++written == kSample)
          out.reserve(std::min(limit + (limit >> 4), out.size() + (out.size() - start) / kSample * (parts - kSample) * 21 / 20));
      }
      out += "      ]\n    }";
    }
    out += line + 1 < m.pipelines.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace

std::string ModelJson(const ImportedModel& m) { return ModelJsonOf(m, nullptr); }
std::string ModelJson(ImportedModel&& m) { return ModelJsonOf(m, &m); }

namespace {

void Lines(std::ostringstream& out, const char* heading, const std::vector<ReportLine>& list, const std::string& file) {
  for (const ReportLine& l : list)
    out << heading << l.count << ' ' << l.what << " (" << l.why << "; first at " << file << ':' << l.first_line << ")\n";
}

// "lost: 2 FLANGE-SPECTACLE (not read: a keyword the reader does not know;
// first at FILE:5)", "lost: 1 CO-ORDS line (not read: ...)"
void NotRead(std::ostringstream& out, const ImportResult& result, const std::string& file) {
  for (const pcfread::Skipped& s : result.not_read) {
    out << "lost: " << s.count;
    if (!s.what.empty()) out << ' ' << s.what;
    if (!s.records) out << (s.count == 1 ? " line" : " lines");
    out << " (not read: " << s.why << "; first at " << file << ':' << s.first_line << ")\n";
  }
}

void Summary(std::ostringstream& out, const ImportResult& result, const std::string& file) {
  out << "imported: " << result.pipelines << (result.pipelines == 1 ? " pipeline, " : " pipelines, ") << result.parts
      << (result.parts == 1 ? " part" : " parts") << '\n';
  Lines(out, "assumed: ", result.assumed, file);
  for (const std::string& row : result.added_rows) out << "table row added: " << row << '\n';
}

}  // namespace

std::string RenderReport(const ImportResult& result, const std::string& file) {
  std::ostringstream out;
  Summary(out, result, file);
  NotRead(out, result, file);
  Lines(out, "lost: ", result.lost, file);
  if (result.lost.empty() && result.not_read.empty()) out << "lost: nothing\n";
  return out.str();
}

namespace {

// A path of the project as given, "tables/x.csv", split into its names.
std::vector<fs::path> Prefixes(const fs::path& relative) {
  std::vector<fs::path> out;
  fs::path at;
  for (const fs::path& name : relative) {
    at /= name;
    out.push_back(at);
  }
  return out;
}

// Makes the folder `relative` under `root`. A link on the way is replaced by
// a folder of its own (--force writes the project, not what a link reaches).
std::string MakeFolder(const fs::path& root, const fs::path& relative) {
  for (const fs::path& prefix : Prefixes(relative)) {
    const fs::path at = root / prefix;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (fs::is_directory(status)) continue;
    if (fs::is_symlink(status) && !fs::remove(at, ec)) return at.string() + ": the link cannot be replaced: " + ec.message();
    if (fs::exists(status) && !fs::is_symlink(status)) return at.string() + ": exists and is not a folder";
    if (!fs::create_directory(at, ec) && ec) return at.string() + ": cannot be made: " + ec.message();
  }
  return {};
}

// How large the loader lets each kind of file be: a project it would refuse
// is not written.
std::size_t LimitMb(const std::string& path) {
  if (path == "model.json") return filehost::kModelLimitMb;
  if (path == "project.toml") return filehost::kSettingsLimitMb;
  if (path.rfind("tables/", 0) == 0) return filehost::kTableLimitMb;
  if (path.rfind("catalogs/", 0) == 0) return filehost::kCatalogLimitMb;
  return filehost::kRuleLimitMb;
}

}  // namespace

std::string RenderReport(const ImportResult& result, const std::string& file, const Comparison& comparison,
                         const std::string& again_file) {
  std::ostringstream out;
  Summary(out, result, file);
  out << "compared with the project's PCF " << again_file << ":\n";
  // What the reading passed over is lost with the comparison's losses, before what the run added.
  const std::string compared = RenderComparison(comparison, file, again_file);
  const std::size_t added = compared.starts_with("added: ") ? 0 : compared.find("\nadded: ");
  const std::size_t split = added == std::string::npos ? compared.size() : added == 0 ? 0 : added + 1;
  out << compared.substr(0, split);
  NotRead(out, result, file);
  out << compared.substr(split);
  bool changed = false, lost = !result.not_read.empty();
  for (const KeywordTally& k : comparison.keywords) {
    changed = changed || !k.changed.empty();
    lost = lost || !k.lost.empty() || !k.added.empty();
  }
  if (!changed) out << "changed: nothing\n";
  if (!lost) out << "lost: nothing\n";
  return out.str();
}

std::string RenderUncompared(const ImportResult& result, const std::string& file, const std::string& why) {
  std::ostringstream out;
  Summary(out, result, file);
  NotRead(out, result, file);
  Lines(out, "lost: ", result.lost, file);
  out << "not compared: " << why << "; no record of the PCF is known to come back\n";
  return out.str();
}

bool Whole(const ImportResult& result, const Comparison& comparison) {
  return result.not_read.empty() && comparison.Whole();
}

std::string WriteProject(const ImportResult& result, const std::string& dir, bool force) {
  std::error_code ec;
  const fs::path root(dir);
  const fs::file_status root_status = fs::symlink_status(root, ec);
  if (fs::is_symlink(root_status) && !fs::exists(fs::status(root, ec)))
    return dir + ": is a symbolic link to nothing (its target does not exist); import-pcf writes into a new or empty "
                 "folder";
  if (fs::exists(fs::status(root, ec))) {
    if (!fs::is_directory(root, ec)) return dir + ": exists and is not a folder";
    if (!fs::is_empty(root, ec) && !force)
      return dir + ": is not empty; import-pcf writes only into a new or empty folder (--force writes over its files)";
  }
  for (const auto& [path, text] : result.files) {
    const std::size_t limit = LimitMb(path);
    if (text.size() > (limit << 20))
      return dir + ": " + path + " would be larger than the " + std::to_string(limit) +
             " MB pcfgen reads; nothing was written (split the PCF into smaller ones)";
  }
  fs::create_directories(root, ec);
  if (ec) return dir + ": cannot be made: " + ec.message();
  for (const auto& folder : result.folders)
    if (std::string problem = MakeFolder(root, folder); !problem.empty()) return problem;
  for (const auto& [path, text] : result.files)
    if (std::string problem = MakeFolder(root, fs::path(path).parent_path()); !problem.empty()) return problem;

  // Every file is written beside its place first and renamed only when all
  // are whole, so a full disk leaves the project as it was.
  std::vector<std::pair<fs::path, fs::path>> written;  // partial, target
  const auto discard = [&] {
    std::error_code ignored;
    for (const auto& [partial, target] : written) fs::remove(partial, ignored);
  };
  for (const auto& [path, text] : result.files) {
    const fs::path target = root / path;
    const fs::path partial = target.string() + ".part";
    if (fs::is_directory(fs::symlink_status(target, ec))) {
      discard();
      return target.string() + ": is a folder; nothing was written";
    }
    fs::remove(partial, ec);  // a link or file of that name: never written through
    written.emplace_back(partial, target);
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      discard();
      return target.string() + ": cannot be written (disk full?); nothing was written";
    }
  }
  for (const auto& [partial, target] : written) {
    // rename replaces a link of the target's name, not what it points to.
    fs::rename(partial, target, ec);
    if (ec) {
      discard();
      return target.string() + ": cannot be put in place: " + ec.message();
    }
  }
  return {};
}

}  // namespace pcfimport
