// The project's project.toml as the host holds it. The format is described
// in docs/project-format.md.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filehost/project/load_error.h"
#include "filehost/text/text_hash.h"

namespace filehost {

enum class TextEncoding { Utf8, Windows1252 };
enum class RecordMode { Off, Capture, Replay };

// Everything project.toml configures. Relative paths are resolved against the
// project directory at load time; an empty path stays empty ("not set").
// The runtime services may change the ISOGEN paths of a session (the host's
// setters); the file itself is never written.
class Settings {
 public:
  // [isogen]
  std::string isogen_root;
  std::string isogen_project;
  std::string isogen_style;
  std::string isogen_error_log;
  std::string isogen_runner;
  double runner_timeout_seconds = 600.0;

  // [switches]: name -> on. A switch not listed is off. Asked on nearly
  // every host call the module makes, so hashed.
  std::unordered_map<std::string, bool, TextHash, std::equal_to<>> switches;
  // [environment]: overrides of the process environment seen by the module.
  std::map<std::string, std::string> environment;
  // [environment] names set to false: unset for the module even when the
  // process environment has them.
  std::set<std::string> environment_unset;

  // [host]
  RecordMode record_mode = RecordMode::Off;
  TextEncoding encoding = TextEncoding::Utf8;
  bool crlf = false;
  // The user's preference flag; empty: the host has no preference object.
  // Every host has one, so a project that says nothing gets the flag off.
  std::optional<bool> preference_flag = false;
  // [host.record_versions]: behaviour name -> recorded version.
  std::map<std::string, int> record_versions;

  // [user]
  std::string current_user_id;
  std::string current_user_full_name;

  // [rules]: business-rule role -> script path.
  std::map<std::string, std::string> business_rules;

  // [drafting]: where drawing documents go (empty: <project>/drawings), the
  // drawing standards in order, the sheet styles of each, and the standard
  // for imported drawings (may be empty).
  std::string drawings_directory;
  std::vector<std::string> drawing_standards{"ISO"};
  std::map<std::string, std::vector<std::string>> sheet_styles{{"ISO", {"A3"}}};
  std::string import_drafting_standard;
};

// Name of the settings file inside a project directory.
inline constexpr const char* kSettingsFileName = "project.toml";

// Loads the project's project.toml; problems are appended to `errors`. A
// project without the file gets the defaults above.
std::unique_ptr<Settings> LoadSettings(const std::string& project_dir, LoadErrors& errors);

// Reads the text of a project.toml named `file`, relative paths taken from
// `project_dir`; never null, problems are appended to `errors`.
std::unique_ptr<Settings> ReadSettings(std::string_view text, const std::string& file, const std::string& project_dir,
                                       LoadErrors& errors);

}  // namespace filehost
