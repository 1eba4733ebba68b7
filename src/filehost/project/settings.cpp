// Loading project.toml: every table and key is checked, and every problem is
// reported with the file, line and key, so one `pcfgen check` lists them all.
#include "filehost/project/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <toml++/toml.h>

#include "filehost/project/project_file.h"
#include "filehost/text/suggest.h"
#include "filehost/text/utf8.h"
#include "host/runtime.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;

constexpr std::array kSwitchNames = {
    orn::sw::kPCFGeneration,         orn::sw::kPCFGeneStep2,          orn::sw::kPCFExtraStep3,
    orn::sw::kPCFMessage,            orn::sw::kPCFBL,                 orn::sw::kOldMethodToWriteInPCF,
    orn::sw::kBoltSpec,              orn::sw::kPCFCreationWithoutInsulation,
    orn::sw::kPCFNoStraightlength,   orn::sw::kPCFSpoolInstanceName,  orn::sw::kPCFSplitPoint,
    orn::sw::kISOGenInstanceAttribute, orn::sw::kISOGENimportDWG,     orn::sw::kPCFRGTPathSettings,
};

// A runner that needs longer than a week is taken for a typing mistake, and
// so is one stopped before it could have started.
constexpr double kMinRunnerTimeoutSeconds = 0.1;
constexpr double kMaxRunnerTimeoutSeconds = 7 * 24 * 3600.0;

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

std::string TypeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    default: return "a date or time";
  }
}

bool IsEnvironmentName(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

class Loader {
 public:
  Loader(std::string file, fs::path project_dir, LoadErrors& errors, Settings& settings)
      : file_(std::move(file)), dir_(std::move(project_dir)), errors_(errors), s_(settings) {}

  void Load(const toml::table& root) {
    for (const auto& [key, node] : root) {
      const std::string name(key.str());
      if (name == "isogen") {
        if (auto* t = Table(name, node)) LoadIsogen(*t);
      } else if (name == "switches") {
        if (auto* t = Table(name, node)) LoadSwitches(*t);
      } else if (name == "environment") {
        if (auto* t = Table(name, node)) LoadEnvironment(*t);
      } else if (name == "host") {
        if (auto* t = Table(name, node)) LoadHost(*t);
      } else if (name == "user") {
        if (auto* t = Table(name, node)) LoadUser(*t);
      } else if (name == "rules") {
        if (auto* t = Table(name, node)) LoadRules(*t);
      } else if (name == "drafting") {
        if (auto* t = Table(name, node)) LoadDrafting(*t);
      } else {
        Schema(name, node, "unknown table (expected isogen, switches, environment, host, user, rules or drafting)");
      }
    }
  }

 private:
  void Schema(const std::string& key, const toml::node& node, std::string message) {
    errors_.push_back(LoadError::Schema(file_, key, std::move(message), LineOf(node)));
  }
  void Value(const std::string& key, const toml::node& node, std::string message) {
    errors_.push_back(LoadError::Value(file_, key, std::move(message), LineOf(node)));
  }
  void WrongType(const std::string& key, const toml::node& node, const std::string& expected) {
    Schema(key, node, "expected " + expected + ", found " + TypeName(node));
  }

  const toml::table* Table(const std::string& key, const toml::node& node) {
    if (const auto* t = node.as_table()) return t;
    WrongType(key, node, "a table");
    return nullptr;
  }

  // A text value; NUL characters would silently cut paths and names short.
  bool Text(const std::string& key, const toml::node& node, std::string& out) {
    const auto* v = node.as_string();
    if (v == nullptr) {
      WrongType(key, node, "a text");
      return false;
    }
    if (v->get().find('\0') != std::string::npos) {
      Value(key, node, "a text must not contain a NUL character");
      return false;
    }
    out = v->get();
    return true;
  }

  bool Bool(const std::string& key, const toml::node& node, bool& out) {
    const auto* v = node.as_boolean();
    if (v == nullptr) {
      WrongType(key, node, "true or false");
      return false;
    }
    out = v->get();
    return true;
  }

  void Path(const std::string& key, const toml::node& node, std::string& out) {
    std::string text;
    if (!PathText(key, node, text)) return;
    out = Resolve(text);
  }

  // A path goes into the runner's input file and command line, where a line
  // break would start a line of its own.
  bool PathText(const std::string& key, const toml::node& node, std::string& out) {
    std::string text;
    if (!Text(key, node, text)) return false;
    if (text.find_first_of("\r\n") != std::string::npos) {
      Value(key, node, "a path must not contain a line break");
      return false;
    }
    out = std::move(text);
    return true;
  }

  std::string Resolve(const std::string& text) const {
    if (text.empty()) return text;
    fs::path p(text);
    if (p.is_relative()) p = dir_ / p;
    std::string r = p.lexically_normal().string();
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
  }

  // One of the words in `choices`; its index, or -1 after reporting.
  template <std::size_t N>
  int Choice(const std::string& key, const toml::node& node, const std::array<const char*, N>& choices) {
    std::string text;
    if (!Text(key, node, text)) return -1;
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
      if (text == choices[i]) return static_cast<int>(i);
      list += (i == 0 ? "\"" : i + 1 == N ? " or \"" : ", \"") + std::string(choices[i]) + "\"";
    }
    Value(key, node, "\"" + text + "\" is not allowed; expected " + list);
    return -1;
  }

  void LoadIsogen(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string name(k.str());
      const std::string key = "isogen." + name;
      if (name == "root") {
        Path(key, node, s_.isogen_root);
      } else if (name == "project") {
        Path(key, node, s_.isogen_project);
      } else if (name == "style") {
        Path(key, node, s_.isogen_style);
      } else if (name == "error_log") {
        Path(key, node, s_.isogen_error_log);
      } else if (name == "runner") {
        // A bare name stays a name: the process start looks it up, so a copied
        // project keeps finding the runner installed with pcfgen.
        std::string text;
        if (PathText(key, node, text))
          s_.isogen_runner = text.find('/') == std::string::npos ? text : Resolve(text);
      } else if (name == "runner_timeout") {
        std::optional<double> seconds;
        if (const auto* i = node.as_integer()) seconds = static_cast<double>(i->get());
        if (const auto* f = node.as_floating_point()) seconds = f->get();
        if (!seconds) {
          WrongType(key, node, "a number of seconds");
        } else if (!std::isfinite(*seconds) || *seconds < kMinRunnerTimeoutSeconds ||
                   *seconds > kMaxRunnerTimeoutSeconds) {
          Value(key, node, "the runner timeout must be from 0.1 to 604800 seconds (one week)");
        } else {
          s_.runner_timeout_seconds = *seconds;
        }
      } else {
        Schema(key, node, "unknown key (expected root, project, style, error_log, runner or runner_timeout)");
      }
    }
  }

  void LoadSwitches(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string name(k.str());
      const std::string key = "switches." + name;
      bool known = false;
      for (const char* sw : kSwitchNames) known = known || name == sw;
      if (!known) {
        Schema(key, node, WithSuggestion("unknown switch (docs/project-format.md lists the known ones)", name,
                                         std::vector<std::string>(kSwitchNames.begin(), kSwitchNames.end())));
        continue;
      }
      bool on = false;
      if (Bool(key, node, on)) s_.switches[name] = on;
    }
  }

  void LoadEnvironment(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string name(k.str());
      const std::string key = "environment." + name;
      if (!IsEnvironmentName(name)) {
        Value(key, node, "an environment variable name is made of letters, digits and '_' and does not "
                         "start with a digit");
        continue;
      }
      if (const auto* b = node.as_boolean()) {
        if (b->get()) {
          Value(key, node, "expected a text, or false to unset the variable");
        } else {
          s_.environment_unset.insert(name);
        }
        continue;
      }
      std::string value;
      if (!Text(key, node, value)) continue;
      s_.environment[name] = ExpandProject(value);
    }
  }

  // "${project}" stands for the project directory, so that a project can
  // point ORNTemp and the like into itself wherever it is checked out.
  std::string ExpandProject(std::string value) const {
    static constexpr std::string_view kMarker = "${project}";
    const std::string dir = Resolve(".");
    for (std::size_t at = value.find(kMarker); at != std::string::npos; at = value.find(kMarker, at + dir.size()))
      value.replace(at, kMarker.size(), dir);
    return value;
  }

  void LoadHost(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string name(k.str());
      const std::string key = "host." + name;
      if (name == "record_mode") {
        static constexpr std::array<const char*, 3> kModes = {"off", "capture", "replay"};
        const int i = Choice(key, node, kModes);
        if (i >= 0) s_.record_mode = std::array{RecordMode::Off, RecordMode::Capture, RecordMode::Replay}[i];
      } else if (name == "encoding") {
        static constexpr std::array<const char*, 2> kEncodings = {"utf-8", "windows-1252"};
        const int i = Choice(key, node, kEncodings);
        if (i >= 0) s_.encoding = i == 0 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
      } else if (name == "line_ends") {
        static constexpr std::array<const char*, 2> kLineEnds = {"lf", "crlf"};
        const int i = Choice(key, node, kLineEnds);
        if (i >= 0) s_.crlf = i == 1;
      } else if (name == "preference") {
        // "none" stands for a host without a preference object.
        if (const auto* text = node.as_string(); text != nullptr && text->get() == "none") {
          s_.preference_flag.reset();
        } else {
          bool flag = false;
          if (Bool(key, node, flag)) s_.preference_flag = flag;
        }
      } else if (name == "record_versions") {
        if (const auto* versions = Table(key, node)) LoadRecordVersions(*versions);
      } else {
        Schema(key, node,
               "unknown key (expected record_mode, encoding, line_ends, preference or record_versions)");
      }
    }
  }

  void LoadRecordVersions(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string key = "host.record_versions." + std::string(k.str());
      const auto* v = node.as_integer();
      if (v == nullptr) {
        WrongType(key, node, "an integer");
      } else if (v->get() < 0 || v->get() > 1000000) {
        Value(key, node, "a recorded version is an integer from 0 to 1000000");
      } else {
        s_.record_versions[std::string(k.str())] = static_cast<int>(v->get());
      }
    }
  }

  void LoadUser(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string name(k.str());
      const std::string key = "user." + name;
      if (name == "id") {
        Text(key, node, s_.current_user_id);
      } else if (name == "full_name") {
        Text(key, node, s_.current_user_full_name);
      } else {
        Schema(key, node, "unknown key (expected id or full_name)");
      }
    }
  }

  void LoadRules(const toml::table& t) {
    for (const auto& [k, node] : t) {
      const std::string role(k.str());
      const std::string key = "rules." + role;
      std::string script;
      if (!PathText(key, node, script)) continue;
      if (script.empty()) {
        Value(key, node, "the business rule needs a script path");
        continue;
      }
      const std::string path = Resolve(script);
      std::error_code ec;
      const fs::file_status status = fs::status(path, ec);
      if (!fs::is_regular_file(status)) {
        // A FIFO or a device there would stall or flood the rule's run.
        const char* what = fs::exists(status) ? "business rule script is not a regular file: "
                                              : "business rule script not found: ";
        errors_.push_back(LoadError::Reference(file_, key, what + path, LineOf(node)));
        continue;
      }
      s_.business_rules[role] = path;
    }
  }

  // A non-empty list of distinct, non-empty texts.
  bool Names(const std::string& key, const toml::node& node, std::vector<std::string>& out) {
    const auto* list = node.as_array();
    if (list == nullptr) {
      WrongType(key, node, "a list of names");
      return false;
    }
    std::vector<std::string> names;
    for (const auto& item : *list) {
      std::string text;
      if (!Text(key, item, text)) return false;
      if (text.empty() || std::find(names.begin(), names.end(), text) != names.end()) {
        Value(key, item, text.empty() ? "a name must not be empty" : "\"" + text + "\" is listed twice");
        return false;
      }
      names.push_back(std::move(text));
    }
    if (names.empty()) {
      Value(key, node, "the list must name at least one");
      return false;
    }
    out = std::move(names);
    return true;
  }

  void LoadDrafting(const toml::table& t) {
    std::vector<std::string> standards = s_.drawing_standards;
    std::map<std::string, std::vector<std::string>> styles;
    const toml::node* styles_node = nullptr;
    const toml::node* import_node = nullptr;
    bool standards_given = false;
    for (const auto& [k, node] : t) {
      const std::string name(k.str());
      const std::string key = "drafting." + name;
      if (name == "directory") {
        Path(key, node, s_.drawings_directory);
      } else if (name == "standards") {
        standards_given = Names(key, node, standards) || standards_given;
      } else if (name == "import_standard") {
        if (Text(key, node, s_.import_drafting_standard)) import_node = &node;
      } else if (name == "sheet_styles") {
        const auto* table = Table(key, node);
        if (table == nullptr) continue;
        styles_node = &node;
        for (const auto& [sk, styles_of] : *table) {
          std::vector<std::string> list;
          if (Names(key + "." + std::string(sk.str()), styles_of, list)) styles[std::string(sk.str())] = list;
        }
      } else {
        Schema(key, node, "unknown key (expected directory, standards, import_standard or sheet_styles)");
      }
    }
    if (import_node != nullptr && !s_.import_drafting_standard.empty() &&
        std::find(standards.begin(), standards.end(), s_.import_drafting_standard) == standards.end())
      Value("drafting.import_standard", *import_node, "\"" + s_.import_drafting_standard +
                                                          "\" is not one of drafting.standards");
    if (!standards_given && styles.empty()) return;  // the default standard and its sheet style stay
    // Every standard needs a sheet style: a new drawing takes its first one.
    const toml::node& where = styles_node ? *styles_node : static_cast<const toml::node&>(t);
    for (const auto& standard : standards)
      if (styles.find(standard) == styles.end() && !(!standards_given && s_.sheet_styles.count(standard)))
        Value("drafting.sheet_styles." + standard, where, "the standard \"" + standard + "\" needs its sheet styles");
    for (const auto& [standard, list] : styles)
      if (std::find(standards.begin(), standards.end(), standard) == standards.end())
        Value("drafting.sheet_styles." + standard, where, "\"" + standard + "\" is not one of drafting.standards");
    if (!standards_given) styles.insert(s_.sheet_styles.begin(), s_.sheet_styles.end());
    s_.drawing_standards = std::move(standards);
    s_.sheet_styles = std::move(styles);
  }

  std::string file_;
  fs::path dir_;
  LoadErrors& errors_;
  Settings& s_;
};

}  // namespace

std::unique_ptr<Settings> LoadSettings(const std::string& project_dir, LoadErrors& errors) {
  const std::string file = (fs::path(project_dir) / kSettingsFileName).string();
  std::string problem;
  switch (LookUp(file, problem)) {
    case Entry::Absent: return std::make_unique<Settings>();  // a project without settings runs on the defaults
    case Entry::Broken: errors.push_back(LoadError::Io(file, problem)); return std::make_unique<Settings>();
    case Entry::Present: break;
  }
  const FileText read = ReadProjectFile(file, kSettingsLimitMb);
  if (!read.Ok()) {
    errors.push_back(LoadError::Io(file, read.problem));
    return std::make_unique<Settings>();
  }
  return ReadSettings(read.text, file, project_dir, errors);
}

std::unique_ptr<Settings> ReadSettings(std::string_view text, const std::string& file, const std::string& project_dir,
                                       LoadErrors& errors) {
  auto settings = std::make_unique<Settings>();
  std::error_code ec;
  fs::path dir = fs::absolute(project_dir.empty() ? "." : project_dir, ec);
  if (ec) dir = project_dir;
  if (const int line = FirstInvalidUtf8Line(text); line > 0) {
    errors.push_back(LoadError::Encoding(file, line, "invalid UTF-8; project.toml must be UTF-8 text"));
    return settings;
  }

  toml::table root;
#if TOML_EXCEPTIONS
  try {
    root = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    errors.push_back(LoadError::Syntax(file, static_cast<int>(e.source().begin.line),
                                       static_cast<int>(e.source().begin.column), std::string(e.description())));
    return settings;
  }
#else
  toml::parse_result parsed = toml::parse(text, file);
  if (!parsed) {
    const auto& e = parsed.error();
    errors.push_back(LoadError::Syntax(file, static_cast<int>(e.source().begin.line),
                                       static_cast<int>(e.source().begin.column), std::string(e.description())));
    return settings;
  }
  root = std::move(parsed).table();
#endif
  Loader(file, dir, errors, *settings).Load(root);
  return settings;
}

}  // namespace filehost
