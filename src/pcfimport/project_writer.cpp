// The imported model as model.json, the project folder and the report.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

double Round(double v) {
  const double r = std::round(v * 1e6) / 1e6;
  return r == 0 ? 0.0 : r;
}

Json Point(Vec v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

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
  std::map<std::string, std::string> attributes;
  if (!p.style.empty()) attributes["V_EndStyle"] = p.style;
  if (!p.size.empty()) attributes["V_NominalSize"] = p.size;
  if (!attributes.empty()) j["attributes"] = Attributes(attributes);
  return j;
}

Json RouteJson(const Part& part, const ImportedModel& m) {
  const Route& r = *part.route;
  const auto at_support = [&](std::size_t s, Vec point) {
    return Within(point, r.supports[s], m.Tolerance(r.decimals, r.support_decimals[s]));
  };
  Json j;
  j["points"] = Json::array();
  for (const Vec& p : r.points) j["points"].push_back(Point(p));
  if (!part.ports[0].style.empty() && !part.ports[1].style.empty())
    j["end_styles"] = Json::array({part.ports[0].style, part.ports[1].style});
  if (!r.radii.empty()) {
    bool same = true;
    for (double radius : r.radii) same = same && std::fabs(radius - r.radii.front()) < 1e-6;
    if (same) {
      j["bend_radius"] = Round(r.radii.front());
    } else {
      // Corners are the route points that are not the ends or a support's straight point.
      Json radii = Json::array();
      std::size_t corner = 0;
      for (std::size_t i = 0; i < r.points.size(); ++i) {
        bool straight = i == 0 || i + 1 == r.points.size();
        for (std::size_t s = 0; s < r.supports.size(); ++s) straight = straight || at_support(s, r.points[i]);
        if (!straight && corner < r.radii.size()) {
          radii.push_back(Round(r.radii[corner++]));
        } else {
          radii.push_back(nullptr);
        }
      }
      j["bend_radii"] = radii;
    }
  }
  if (!r.supports.empty()) {
    j["supports"] = Json::array();
    for (std::size_t s = 0; s < r.supports.size(); ++s)
      for (std::size_t i = 0; i < r.points.size(); ++i)
        if (at_support(s, r.points[i])) {
          j["supports"].push_back({{"support", r.support_ids[s]}, {"point", static_cast<int>(i) + 1}});
          break;
        }
  }
  if (!r.branches.empty()) {
    j["branches"] = Json::array();
    for (const Branch& b : r.branches) {
      Json branch{{"port", b.port}, {"point", Point(b.point)}};
      if (b.angle) branch["angle"] = Round(*b.angle);
      if (b.offset) branch["offset"] = Round(*b.offset);
      if (b.route_point) branch["route_point"] = *b.route_point;
      j["branches"].push_back(branch);
    }
  }
  if (r.route_only) j["route_only"] = true;
  if (!r.split_points.empty()) {
    j["split_points"] = Json::array();
    for (const Vec& p : r.split_points) j["split_points"].push_back(Point(p));
  }
  return j;
}

// The attributes a part shares with the other parts of its kind and item code
// become one shared reference.
struct References {
  Json list = Json::array();
  std::unordered_map<std::string, std::string> by_key;
  std::unordered_set<std::string>& ids;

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
    for (int n = 2; ids.count(id); ++n) id = (part.item_code.empty() ? part.keyword + "-REF" : part.item_code) + "-" + std::to_string(n);
    ids.insert(id);
    by_key[key] = id;
    list.push_back({{"id", id}, {"type", part.type}, {"attributes", Attributes(attributes)}});
    return id;
  }
};

}  // namespace

namespace {

Json PartJson(const ImportedModel& m, const Part& p, const std::string& reference) {
  Json j;
  j["id"] = p.id;
  j["type"] = p.type;
  j["reference"] = reference;
  if (!p.spool.empty()) j["spool"] = p.spool;
  if (!p.specification.empty()) j["specification"] = p.specification;
  if (p.support) j["kinds"] = Json::array({"support"});
  std::map<std::string, std::string> instance = p.instance;
  // The end style its writer appends to its SKEY: one of its own only where it appends one.
  if (!p.route && !p.suffix_style.empty()) instance["V_EndStyle"] = p.suffix_style;
  if (!instance.empty()) j["attributes"] = Attributes(instance);
  j["ports"] = Json::array();
  for (const Port& port : p.ports) j["ports"].push_back(PortJson(port));
  if (p.route) j["route"] = RouteJson(p, m);
  if (p.up) {
    const Vec seed = std::fabs(p.up->x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec x = Unit(seed - *p.up * Dot(seed, *p.up), {1, 0, 0});
    j["reference_axis"] = {{"x", Point(x)}, {"y", Point(Cross(*p.up, x))}};
  }
  if (!p.tapping_ports.empty()) j["tapping"] = {{"at_key_point", p.tapping_at_key_point}, {"ports", p.tapping_ports}};
  if (!p.insulation.empty()) {
    j["insulation"] = Json::array();
    for (const Insulation& ins : p.insulation)
      j["insulation"].push_back({{"id", ins.id},
                                 {"segments", {ins.from, ins.to}},
                                 {"extremities", {Point(ins.first), Point(ins.last)}},
                                 {"attributes", Attributes(ins.attributes)}});
  }
  return j;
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
  References references{Json::array(), {}, ids};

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
        AppendIndented(out, PartJson(m, m.parts[i], reference_of[i]).dump(2), 8);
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
