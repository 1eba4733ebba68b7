// Synthetic design models: each pipeline runs in its own plane and turns
// left and right at its elbows, so connected ports coincide and face each other.
#include "model_gen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pcfgen::bench {
namespace {

struct V {
  double x, y, z;
};
V Add(V a, V d, double s) { return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s}; }
V Neg(V a) { return {-a.x, -a.y, -a.z}; }

// One decimal is enough to write the pattern's lengths, such as 76.2, exactly. A negated zero
// comes out as -0.0, which is still a valid JSON number.
void Num(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  out += buf;
}
void Vec(std::string& out, V v) {
  out += '[';
  Num(out, v.x);
  out += ", ";
  Num(out, v.y);
  out += ", ";
  Num(out, v.z);
  out += ']';
}

// One part kind of the repeating pattern: its type, reference and length along the run.
struct Kind {
  const char* prefix;
  const char* type;
  const char* reference;
  // For an elbow this is the distance from each port to the corner, so Pipeline applies it twice,
  // once in each direction.
  double length;
  bool elbow;
};

// Twelve parts, ending in a weld so that the next round's flange follows a weld. Welds have no
// length, so both their ports lie at the same point. The single elbow makes each round turn once.
constexpr Kind kPattern[] = {
    {"FL", "ORNPipingFlange", "REF-FLANGE", 76.2, false}, {"GK", "ORNPipingGasket", "REF-GASKET", 3.0, false},
    {"VLV", "ORNPipingValve", "REF-VALVE", 229.0, false}, {"GK", "ORNPipingGasket", "REF-GASKET", 3.0, false},
    {"FL", "ORNPipingFlange", "REF-FLANGE", 76.2, false}, {"W", "ORNPipingWeld", "REF-WELD", 0.0, false},
    {"PIPE", "ORNPipe", "REF-PIPE", 1500.0, false},       {"W", "ORNPipingWeld", "REF-WELD", 0.0, false},
    {"EL", "ORNPipingElbow", "REF-ELBOW", 152.4, true},   {"W", "ORNPipingWeld", "REF-WELD", 0.0, false},
    {"PIPE", "ORNPipe", "REF-PIPE", 2000.0, false},       {"W", "ORNPipingWeld", "REF-WELD", 0.0, false},
};

// An empty `connected` leaves the link out. Otherwise it names port 2 of that part, the far end
// that Pipeline writes second, so a joint is recorded only on the later part.
void Port(std::string& out, V at, V dir, const std::string& connected) {
  out += "            { \"position\": ";
  Vec(out, at);
  out += ", \"direction\": ";
  Vec(out, dir);
  if (!connected.empty()) out += ", \"connected\": \"" + connected + ":2\"";
  out += ", \"attributes\": {\"V_EndStyle\": \"BW\", \"V_NominalSize\": \"DN100\"} }";
}

// Walks the pattern from the origin of the pipeline's plane, carrying position, direction and
// previous part from one part to the next. The closing brace gets no comma or newline, because the
// caller knows whether another pipeline follows.
void Pipeline(std::string& out, std::size_t index, std::size_t parts) {
  const std::string line = "L-" + std::to_string(index + 1);
  out += "    {\n      \"id\": \"" + line + "\",\n      \"attributes\": {\"V_Name\": \"" + line +
         "\", \"V_PipingSpec\": \"A1A\"},\n      \"parts\": [\n";
  V at{0, 0, 1000.0 * static_cast<double>(index)};
  V dir{1, 0, 0};
  bool turn_left = true;
  std::string previous;
  for (std::size_t i = 0; i < parts; ++i) {
    const Kind& k = kPattern[i % (sizeof kPattern / sizeof kPattern[0])];
    const std::string id = line + "-" + k.prefix + "-" + std::to_string(i + 1);
    V end = Add(at, dir, k.length);
    V out_dir = dir;
    // A left turn takes (1, 0, 0) to (0, 1, 0) and the following right turn takes it back, so the
    // run climbs like a staircase and does not cross itself. The first elbow ends 152.4 along x
    // and 152.4 along y from its start.
    if (k.elbow) {
      out_dir = turn_left ? V{-dir.y, dir.x, 0} : V{dir.y, -dir.x, 0};
      end = Add(end, out_dir, k.length);
      turn_left = !turn_left;
    }
    out += "        {\n          \"id\": \"" + id + "\", \"type\": \"" + k.type + "\", \"reference\": \"" +
           k.reference + "\", \"spool\": \"SP-" + line + "\",\n          \"attributes\": {\"V_Name\": \"" + id +
           "\"},\n          \"ports\": [\n";
    // The near port faces back against the run, opposite to the previous part's far port at the
    // same point.
    Port(out, at, Neg(dir), previous);
    out += ",\n";
    Port(out, end, out_dir, "");
    out += "\n          ]";
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    if (k.type == std::string("ORNPipe")) {
      out += ",\n          \"route\": { \"points\": [";
      Vec(out, at);
      out += ", ";
      Vec(out, end);
      out += "], \"end_styles\": [\"BW\", \"BW\"] }";
    }
    out += i + 1 < parts ? "\n        },\n" : "\n        }\n";
    previous = id;
    at = end;
    dir = out_dir;
  }
  out += "      ]\n    }";
}

}  // namespace

// Rewrites JSON token by token in one pass without parsing it, so the text must already be well
// formed. Numbers and literals pass through character by character.
std::string LaidOut(const std::string& text, Layout layout) {
  if (layout == Layout::AsWritten) return text;
  const bool indented = layout == Layout::Indented;
  std::string out;
  out.reserve(indented ? text.size() * 2 : text.size());
  int depth = 0;
  const auto line = [&] {
    out += '\n';
    out.append(static_cast<std::size_t>(2 * depth), ' ');
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      out.append(text, start, i - start + 1);
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (!indented) {
      out += c;
      continue;
    }
    if (c == '{' || c == '[') {
      // An empty object or array stays as it is.
      std::size_t next = i + 1;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
        ++next;
      if (next < text.size() && (text[next] == '}' || text[next] == ']')) {
        out += c;
        out += text[next];
        // Jumping to the closing bracket keeps it from reaching the branch below, which would
        // lower a depth that was not raised here.
        i = next;
        continue;
      }
      out += c;
      ++depth;
      line();
    } else if (c == '}' || c == ']') {
      // The depth drops before the line break, so the closing bracket lines up with the line that
      // opened it.
      --depth;
      line();
      out += c;
    } else if (c == ',') {
      out += c;
      line();
    } else if (c == ':') {
      out += ": ";
    } else {
      out += c;
    }
  }
  out += '\n';
  return out;
}

// Writes `out_dir`/model.json.
bool WriteModelFile(const std::string& out_dir, const std::string& raw_text, std::string* error, Layout layout) {
  const std::string path = (std::filesystem::path(out_dir) / "model.json").string();
  // Text kept as written is used through the reference below, which saves a second copy of a large
  // model.
  const std::string laid_out = layout == Layout::AsWritten ? std::string() : LaidOut(raw_text, layout);
  const std::string& text = layout == Layout::AsWritten ? raw_text : laid_out;
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a write that fails only then, on a full disk for example, is
  // still caught by the test below.
  file.close();
  if (!file) {
    if (error) *error = path + ": cannot write the model";
    return false;
  }
  return true;
}

std::string GenerateModelText(std::size_t components, std::size_t parts_per_pipeline) {
  // Zero means the default size and also must not reach the division below.
  if (parts_per_pipeline == 0) parts_per_pipeline = kPartsPerPipeline;
  // Rounds up: 100 components at 60 a pipeline make 2 pipelines, of 60 and 40 parts. No components
  // give empty spool and pipeline lists.
  const std::size_t pipelines = components == 0 ? 0 : (components + parts_per_pipeline - 1) / parts_per_pipeline;
  std::string out;
  // An estimate to avoid repeated growth; a longer text only costs a reallocation.
  out.reserve(components * 700 + 4096);
  out +=
      "{\n  \"format\": 1,\n  \"units\": \"mm\",\n  \"description\": \"Generated model of " +
      std::to_string(components) +
      " components\",\n  \"references\": [\n"
      "    { \"id\": \"REF-PIPE\", \"type\": \"ORNPipe\", \"attributes\": {\"V_PartType\": \"Pipe\", \"V_SubPartType\": \"Pipe\", \"V_Description\": \"Pipe, DN100\", "
      "\"V_NominalSize\": \"DN100\"} },\n"
      "    { \"id\": \"REF-ELBOW\", \"type\": \"ORNPipingElbow\", \"attributes\": {\"V_SubPartType\": \"Elbow90\", \"V_Description\": \"Elbow 90 LR, "
      "DN100\"} },\n"
      "    { \"id\": \"REF-FLANGE\", \"type\": \"ORNPipingFlange\", \"attributes\": {\"V_SubPartType\": \"WeldNeckFlange\", \"V_Description\": \"Flange WN "
      "CL150, DN100\"} },\n"
      "    { \"id\": \"REF-GASKET\", \"type\": \"ORNPipingGasket\", \"attributes\": {\"V_SubPartType\": \"Gasket\", \"V_Description\": \"Gasket, "
      "DN100\"} },\n"
      "    { \"id\": \"REF-VALVE\", \"type\": \"ORNPipingValve\", \"attributes\": {\"V_SubPartType\": \"GateValve\", \"V_Description\": \"Gate valve, "
      "DN100\"} },\n"
      "    { \"id\": \"REF-WELD\", \"type\": \"ORNPipingWeld\", \"attributes\": {\"V_SubPartType\": \"ButtWeld\", \"V_Description\": \"Butt weld\"} }\n"
      "  ],\n  \"spools\": [\n";
  // One spool for each pipeline. The ids must match those Pipeline writes on its parts: line L-1
  // uses SP-L-1.
  for (std::size_t p = 0; p < pipelines; ++p)
    out += "    { \"id\": \"SP-L-" + std::to_string(p + 1) + "\", \"part_number\": \"L-" + std::to_string(p + 1) +
           "-SP01\" }" + (p + 1 < pipelines ? ",\n" : "\n");
  out += "  ],\n  \"pipelines\": [\n";
  std::size_t left = components;
  for (std::size_t p = 0; p < pipelines; ++p) {
    const std::size_t n = left < parts_per_pipeline ? left : parts_per_pipeline;
    Pipeline(out, p, n);
    left -= n;
    out += p + 1 < pipelines ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

// Creates the directory if needed, then generates and writes the text. `error` may be null, in
// which case only the result tells of a failure.
bool WriteModel(const std::string& out_dir, std::size_t components, std::string* error,
                std::size_t parts_per_pipeline, Layout layout) {
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) {
    if (error) *error = out_dir + ": " + ec.message();
    return false;
  }
  return WriteModelFile(out_dir, GenerateModelText(components, parts_per_pipeline), error, layout);
}

}  // namespace pcfgen::bench

// Copies of the demo plant.
namespace pcfgen::bench {
namespace {

using nlohmann::ordered_json;

// Renames ids and moves co-ordinates of one copied object, in place.
class Copier {
 public:
  Copier(std::string suffix, double dz) : suffix_(std::move(suffix)), dz_(dz) {}

  // Chooses by key what to do with each member. Keys without a case of their own are walked into,
  // which reaches nested parts and ports; a plain string such as `reference` is left as it is, so
  // all copies share one list of references.
  void Object(ordered_json& o) const {
    for (auto it = o.begin(); it != o.end(); ++it) {
      const std::string& key = it.key();
      ordered_json& v = it.value();
      if ((key == "id" || key == "spool" || key == "support") && v.is_string()) {
        v = v.get<std::string>() + suffix_;
      } else if ((key == "connected" || key == "port") && v.is_string()) {
        v = Renamed(v.get<std::string>());
      } else if (key == "members" && v.is_array()) {
        // Each member must be a string; the JSON library throws on another type.
        for (auto& m : v) m = m.get<std::string>() + suffix_;
      } else if ((key == "position" || key == "origin" || key == "point") && IsPoint(v)) {
        Move(v);
      } else if ((key == "points" || key == "split_points" || key == "extremities") && v.is_array()) {
        for (auto& p : v)
          if (IsPoint(p)) Move(p);
      } else if (key == "attributes") {
        // Attributes stay equal in every copy, even where a key inside them is spelled like one
        // handled above.
        continue;
      } else {
        Walk(v);
      }
    }
  }

 private:
  void Walk(ordered_json& v) const {
    if (v.is_object()) Object(v);
    else if (v.is_array())
      for (auto& item : v) Walk(item);
  }
  // Only the third number is checked, since it is the only one Move changes.
  static bool IsPoint(const ordered_json& v) { return v.is_array() && v.size() == 3 && v[2].is_number(); }
  void Move(ordered_json& p) const { p[2] = p[2].get<double>() + dz_; }
  // "OBJECT:PORT" with the object renamed.
  std::string Renamed(const std::string& ref) const {
    // The last colon splits off the port, so an id may hold colons itself. With suffix -K2, A-1:2
    // becomes A-1-K2:2.
    const std::size_t colon = ref.rfind(':');
    if (colon == std::string::npos) return ref + suffix_;
    return ref.substr(0, colon) + suffix_ + ref.substr(colon);
  }

  std::string suffix_;
  double dz_;
};

// Copy k gets the suffix -K(k+1) and is raised by k times the spacing, so the first is renamed but
// not moved. `first` runs on across the copies, so commas fall between items and none before the
// first.
void AppendCopies(std::string& out, const ordered_json& list, std::size_t copies, bool& first) {
  for (std::size_t k = 0; k < copies; ++k) {
    const Copier copier("-K" + std::to_string(k + 1), kPlantSpacing * static_cast<double>(k));
    for (const auto& item : list) {
      // The copier edits in place, so each item is duplicated to keep the source unshifted for the
      // next copy.
      ordered_json copy = item;
      copier.Object(copy);
      if (!first) out += ",\n";
      first = false;
      out += copy.dump();
    }
  }
}

// All parts of every copy of every pipeline, as the parts of one pipeline:
// the first one's, under its own id and attributes.
void AppendOnePipeline(std::string& out, const ordered_json& pipelines, std::size_t copies) {
  // The list must not be empty; GeneratePlantText makes sure of that by refusing a demo without
  // parts.
  ordered_json one = pipelines.front();
  // `all` points into `one`, whose members are stored in a vector, so no key may be added to `one`
  // while the parts are collected.
  ordered_json& all = one["parts"] = ordered_json::array();
  for (std::size_t k = 0; k < copies; ++k) {
    const Copier copier("-K" + std::to_string(k + 1), kPlantSpacing * static_cast<double>(k));
    for (const auto& pipeline : pipelines) {
      if (!pipeline.contains("parts")) continue;
      for (const auto& part : pipeline["parts"]) {
        ordered_json copy = part;
        copier.Object(copy);
        all.push_back(std::move(copy));
      }
    }
  }
  // Only the pipeline's own id is renamed here. Running the copier over the whole object would add
  // a second suffix to the parts and shift nothing further along with them.
  for (auto it = one.begin(); it != one.end(); ++it)
    if (it.key() == "id") it.value() = it.value().get<std::string>() + "-K1";
  out += one.dump();
}

}  // namespace

std::string GeneratePlantText(std::size_t components, const std::string& demo_model, std::size_t* parts,
                              std::string* error, bool one_pipeline) {
  // With exceptions off, text that does not parse gives a discarded value, which fails the object
  // test below. The result is const, so each key is checked with contains before it is indexed.
  const ordered_json demo = ordered_json::parse(demo_model, nullptr, false);
  if (!demo.is_object() || !demo.contains("pipelines") || !demo["pipelines"].is_array()) {
    if (error) *error = "the demo model has no pipelines";
    return {};
  }
  std::size_t per_copy = 0;
  for (const auto& p : demo["pipelines"])
    if (p.contains("parts")) per_copy += p["parts"].size();
  if (per_copy == 0) {
    if (error) *error = "the demo model's pipelines have no parts";
    return {};
  }
  // Whole copies only, rounded up: 1000 components from a demo of 150 parts make 7 copies and 1050
  // parts. Even a request for 0 gives one copy.
  const std::size_t copies = std::max<std::size_t>(1, (components + per_copy - 1) / per_copy);
  if (parts) *parts = copies * per_copy;
  std::string out;
  out.reserve(copies * demo_model.size() / 2 + 4096);
  out += "{\"format\":1,\"units\":\"mm\",\"description\":\"" + std::to_string(copies) +
         " copies of the demo plant\"";
  // The root and references are written once, under their own ids, for all copies to share.
  if (demo.contains("root")) out += ",\n\"root\":" + demo["root"].dump();
  if (demo.contains("references")) out += ",\n\"references\":" + demo["references"].dump();
  for (const char* list : {"spools", "equipment", "pipelines", "groups"}) {
    if (!demo.contains(list)) continue;
    out += ",\n\"" + std::string(list) + "\":[\n";
    bool first = true;
    // Only the pipelines are merged. Spools are still written for each copy, so the suffixed spool
    // names on the merged parts keep their targets.
    if (one_pipeline && std::string_view(list) == "pipelines") {
      AppendOnePipeline(out, demo[list], copies);
    } else {
      AppendCopies(out, demo[list], copies, first);
    }
    out += "]";
  }
  out += "}\n";
  return out;
}

bool WritePlant(const std::string& demo_dir, const std::string& out_dir, std::size_t components, std::size_t* parts,
                std::string* error, Layout layout, bool one_pipeline) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  // A demo folder that cannot be opened gives an end iterator, so the loop is skipped and the
  // error is reported below.
  for (const auto& entry : fs::directory_iterator(demo_dir, ec)) {
    const std::string name = entry.path().filename().string();
    // The model is generated further down, so the demo's own is not copied.
    if (name == "model.json" || name == "tmp") continue;
    fs::copy(entry.path(), fs::path(out_dir) / name,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) break;
  }
  // The demo's scratch folder is not copied, but its project names it as
  // ORNTemp, so the plant gets an empty one.
  if (!ec) fs::create_directories(fs::path(out_dir) / "tmp", ec);
  if (ec) {
    if (error) *error = out_dir + ": " + ec.message();
    return false;
  }
  // A model that cannot be read leaves the text empty, which GeneratePlantText reports as having
  // no pipelines.
  std::ifstream in(fs::path(demo_dir) / "model.json", std::ios::binary);
  std::ostringstream demo;
  demo << in.rdbuf();
  const std::string text = GeneratePlantText(components, demo.str(), parts, error, one_pipeline);
  // Empty text means that generation failed and has already set the error, so no model is written.
  return !text.empty() && WriteModelFile(out_dir, text, error, layout);
}

}  // namespace pcfgen::bench
