// `pcfgen check` on an open project: the model's presence, the tables, the
// symbols, and the paths and programs a generate run uses.
#include "filehost/check/project_check.h"

#include <unistd.h>

#include <filesystem>
#include <toml++/toml.h>

#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/project/project_file.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "filehost/runtime/program_lookup.h"
#include "filehost/tables/tables.h"

namespace filehost {
namespace {

namespace fs = std::filesystem;

// Lines of project.toml keys, so a finding about a setting points at it. The
// file has loaded already; a file that is missing gives no lines.
class SettingLines {
 public:
  explicit SettingLines(const std::string& file) {
    const FileText read = ReadProjectFile(file, kSettingsLimitMb);
    if (!read.Ok()) return;
#if TOML_EXCEPTIONS
    // A build of toml++ with exceptions reports a syntax error by throwing. The empty handler lets
    // findings go out without a line number.
    try {
      root_ = toml::parse(read.text, file);
    } catch (const toml::parse_error&) {
    }
#else
    // Without exceptions the parse returns a result object that tests false on failure. The table
    // is moved out only on success.
    if (auto parsed = toml::parse(read.text, file)) root_ = std::move(parsed).table();
#endif
  }
  // Takes a path such as "environment.ORNTemp" and gives the line where its value begins, or 0
  // when the file has no such key.
  int Of(std::string_view dotted_key) const {
    const toml::node_view<const toml::node> node = toml::at_path(root_, dotted_key);
    return node ? static_cast<int>(node.node()->source().begin.line) : 0;
  }

 private:
  toml::table root_;
};

// access() also fails for a path that does not exist, so callers that need to tell missing from
// read-only test existence first.
bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// The nearest directory that exists on the way up from `path`.
fs::path ExistingAncestor(fs::path path) {
  // The error_code overload keeps exists() from throwing on a path that cannot be examined.
  std::error_code ec;
  // For /p/out/drawings with only /p present, the loop steps through /p/out and stops at /p. A
  // relative path with no existing part ends up empty.
  while (!path.empty() && !fs::exists(path, ec)) {
    const fs::path parent = path.parent_path();
    // The root is its own parent, so without this test the loop could spin there forever.
    if (parent == path) break;
    path = parent;
  }
  return path;
}

// Holds one project's settings and adds its findings to the caller's report. The four checks are
// independent: an early return in one skips only the rest of that check.
class RunPathCheck {
 public:
  RunPathCheck(const std::string& project_dir, const Settings& settings, CheckReport& report)
      : file_((fs::path(project_dir) / kSettingsFileName).string()), lines_(file_), s_(settings), report_(report) {}

  void Run() {
    CheckIsogenDirectories();
    CheckErrorLog();
    CheckRunner();
    CheckTemp();
  }

 private:
  // The key serves both as the name in the finding and as the path for the line lookup, so it must
  // be spelled as it nests in project.toml.
  void Error(const std::string& key, std::string message) {
    report_.errors.push_back(LoadError::Value(file_, key, std::move(message), lines_.Of(key)));
  }
  void Warning(const std::string& key, std::string message) {
    report_.warnings.push_back(LoadError::Value(file_, key, std::move(message), lines_.Of(key)));
  }

  void CheckIsogenDirectories() {
    // With all four settings empty, one warning on the whole section replaces a separate warning
    // for each key.
    if (s_.isogen_root.empty() && s_.isogen_project.empty() && s_.isogen_style.empty() &&
        s_.isogen_error_log.empty()) {
      Warning("isogen", "no ISOGEN settings: generate needs isogen.root, project, style and error_log "
                        "(pcf does not)");
      return;
    }
    for (const auto& [key, value] : {std::pair{"isogen.root", &s_.isogen_root},
                                     {"isogen.project", &s_.isogen_project}, {"isogen.style", &s_.isogen_style}})
      if (value->empty()) Warning(key, "not set: generate fails (existenceERR_10021 or IsoProjValidityERR)");
    // The directory checks below need both halves of the joined path. A missing half has already
    // been warned about in the loop.
    if (s_.isogen_root.empty() || s_.isogen_project.empty()) return;

    // The run writes into the root joined with the project's last name.
    const fs::path project = fs::path(s_.isogen_root) / fs::path(s_.isogen_project).filename();
    // With root /iso and project /data/P1 the joined path is /iso/P1, which differs and is named
    // in the warning. The comparison is on normalized text only, so /iso/./P1 equals /iso/P1 but
    // symbolic links are not followed.
    if (project.lexically_normal() != fs::path(s_.isogen_project).lexically_normal())
      Warning("isogen.project", "is not a directory of isogen.root: generate writes into " + project.string());
    std::error_code ec;
    if (!fs::is_directory(project, ec)) {
      Error("isogen.project", "the ISOGEN project directory " + project.string() +
                                  " does not exist: generate fails with IsoProjValidityERR");
      return;
    }
    // With both flags combined, access() succeeds only if reading and writing are both permitted.
    if (::access(project.c_str(), R_OK | W_OK) != 0) {
      Error("isogen.project", "the ISOGEN project directory " + project.string() +
                                  " cannot be written: generate fails with IsoProjValidityERR");
      return;
    }
    const fs::path inputs = project / "INPUTS";
    // A missing INPUTS gives no finding. Only one that exists as something other than a directory,
    // or that cannot be written, is an error.
    if (fs::exists(inputs, ec) && (!fs::is_directory(inputs, ec) || !Writable(inputs)))
      Error("isogen.project", inputs.string() + " is not a directory that can be written: generate cannot "
                                                "write its PCF files there");
    if (!s_.isogen_style.empty() && !fs::is_directory(s_.isogen_style, ec))
      Warning("isogen.style", "the style directory " + s_.isogen_style +
                                  " does not exist: the runner reads its style there and writes the drawings into "
                                  "its Drawings directory");
  }

  void CheckErrorLog() {
    if (s_.isogen_error_log.empty()) {
      // Stays silent when root and project are both empty.
      if (!s_.isogen_root.empty() || !s_.isogen_project.empty())
        Warning("isogen.error_log", "not set: generate fails (existenceERR_10021)");
      return;
    }
    const fs::path log(s_.isogen_error_log);
    std::error_code ec;
    const bool exists = fs::exists(log, ec);
    // A bare file name such as "run.log" has an empty parent path, which stands for the current
    // directory.
    const fs::path dir = log.parent_path().empty() ? fs::path(".") : log.parent_path();
    // An existing log must itself be writable and not a directory. A log not yet there needs an
    // existing, writable directory to be created in.
    if (exists ? (fs::is_directory(log, ec) || !Writable(log)) : (!fs::is_directory(dir, ec) || !Writable(dir)))
      Error("isogen.error_log", "the error log " + log.string() + " cannot be written" +
                                    (exists || fs::is_directory(dir, ec) ? "" : " (its directory does not exist)") +
                                    ": every generate run fails");
  }

  void CheckRunner() {
    if (s_.isogen_runner.empty()) {
      Warning("isogen.runner", "not set: generate --run-isogen fails (NoIRUNExe)");
      return;
    }
    std::error_code ec;
    // A slash decides the case: "runner" is searched for by name, while "./runner" is tested as a
    // path.
    if (s_.isogen_runner.find('/') == std::string::npos) {
      // A bare name is looked up when the runner starts; look it up the same way.
      if (FindProgram(s_.isogen_runner, ModuleEnvironment(&s_)).empty())
        Error("isogen.runner", "no program \"" + s_.isogen_runner + "\" beside pcfgen (" + ProgramDirectory() +
                                   ") nor on PATH: generate --run-isogen fails (NoISOGenLicense)");
      return;
    }
    const fs::path runner(s_.isogen_runner);
    // Existence is tested first so that a missing runner and an unusable one get different
    // messages. The regular file test matters because a directory can pass X_OK, where it means
    // search permission.
    if (!fs::exists(runner, ec))
      Error("isogen.runner", "the runner " + runner.string() +
                                 " does not exist: generate --run-isogen fails (NoISOGenLicense)");
    else if (!fs::is_regular_file(runner, ec) || ::access(runner.c_str(), X_OK) != 0)
      Error("isogen.runner", "the runner " + runner.string() +
                                 " is not an executable file: generate --run-isogen fails (NoISOGenLicense)");
  }

  // The runner's input, log and message files go into ORNTemp; the module
  // does not make the directory.
  void CheckTemp() {
    std::string temp;
    // An entry in the project's environment wins even when it is empty: it then hides a value in
    // the process environment and leads to the "not set" warning. The process value is read only
    // when the project neither sets nor unsets the name.
    if (const auto it = s_.environment.find("ORNTemp"); it != s_.environment.end()) {
      temp = it->second;
    } else if (s_.environment_unset.count("ORNTemp") == 0) {
      if (const char* env = std::getenv("ORNTemp")) temp = env;
    }
    const std::string key = "environment.ORNTemp";
    // Not set is a warning, while a value that names an unusable directory is an error.
    if (temp.empty()) {
      Warning(key, "ORNTemp is not set (in [environment] or the process environment): generate --run-isogen "
                   "fails");
      return;
    }
    std::error_code ec;
    if (!fs::is_directory(temp, ec))
      Error(key, "the ORNTemp directory " + temp + " does not exist: generate --run-isogen cannot write the "
                 "runner's files");
    else if (!Writable(temp))
      Error(key, "the ORNTemp directory " + temp + " cannot be written: generate --run-isogen cannot write the "
                 "runner's files");
  }

  // Must stay declared before lines_: members are initialized in declaration order, and lines_
  // reads the file named here.
  std::string file_;
  SettingLines lines_;
  // Settings and report are held by reference, so both must outlive this object. CheckRunPaths
  // uses it as a temporary within one statement.
  const Settings& s_;
  CheckReport& report_;
};

// Accepts a directory that does not exist yet, provided the nearest existing one above it can be
// written. If the path itself is a plain file, that file is the nearest existing entry and the
// directory test turns it into an error.
void CheckDrawingsDirectory(const std::string& project_dir, const Settings& settings, CheckReport& report) {
  const fs::path dir = settings.drawings_directory.empty() ? fs::path(project_dir) / "drawings"
                                                           : fs::path(settings.drawings_directory);
  const fs::path existing = ExistingAncestor(dir);
  std::error_code ec;
  if (existing.empty() || (fs::is_directory(existing, ec) && Writable(existing))) return;
  // Reported against the directory rather than a settings key, since the path may be the default
  // "drawings" under the project.
  report.errors.push_back(LoadError::Io(
      dir.string(), "the drawings directory cannot be made or written: generate --import fails"));
}

}  // namespace

// Adds to the report without clearing it, so findings made earlier by the caller stay in place.
void CheckRunPaths(const std::string& project_dir, const Settings& settings, CheckReport& report) {
  RunPathCheck(project_dir, settings, report).Run();
  CheckDrawingsDirectory(project_dir, settings, report);
}

// Runs every check against one report and returns it. Findings never stop the sequence, so one
// call can show problems from several areas at once.
CheckReport CheckProject(Session& session) {
  CheckReport report;
  const std::string& dir = session.Directory();
  const fs::path model_file = fs::path(dir) / "model.json";
  std::error_code ec;
  // A missing or empty model is only a warning, and the checks below still run. The file is tested
  // before the pipelines so that the two cases get different messages.
  if (!fs::exists(model_file, ec))
    report.warnings.push_back(LoadError::Io(model_file.string(),
                                            "missing: the design model is empty and there is nothing to generate "
                                            "('pcfgen init DIR' writes a starter project)"));
  else if (session.GetModel().Data().pipelines.empty())
    report.warnings.push_back(LoadError::Io(model_file.string(), "has no pipelines: there is nothing to generate"));
  // The order of these calls is the order of the findings within the errors and within the
  // warnings.
  CheckTables(dir, session.GetTables(), session.GetSettings(), report);
  CheckSymbols(dir, session.GetModel(), session.GetTables(), session.GetSettings(), report);
  CheckPortValues(dir, session.GetModel(), session.GetTables(), session.GetSettings(), report);
  CheckSpindles(dir, session.GetModel(), session.GetTables(), session.GetSettings(), report);
  CheckStandards(dir, session.GetModel(), session.GetSettings(), report);
  CheckExtents(dir, session.GetModel(), report);
  CheckRunPaths(dir, session.GetSettings(), report);
  return report;
}

}  // namespace filehost
