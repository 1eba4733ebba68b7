// The project's project.toml as the host holds it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "filehost/load_error.h"

namespace filehost {

enum class TextEncoding { Utf8, Windows1252 };
enum class RecordMode { Off, Capture, Replay };

// Everything project.toml configures. Paths are as written in the file,
// relative ones resolved against the project directory at load time.
class Settings {
 public:
  // [isogen]
  std::string isogen_root;
  std::string isogen_project;
  std::string isogen_style;
  std::string isogen_error_log;
  std::string isogen_runner;
  double runner_timeout_seconds = 600.0;

  // [switches]: name -> on. A switch not listed is off.
  std::map<std::string, bool> switches;
  // [environment]: overrides of the process environment seen by the module.
  std::map<std::string, std::string> environment;

  // [host]
  RecordMode record_mode = RecordMode::Off;
  TextEncoding encoding = TextEncoding::Utf8;
  bool crlf = false;
  std::string current_user_id;
  std::string current_user_full_name;
  std::optional<bool> preference_flag;  // empty: the host has no preference object

  // [rules]: business-rule role -> script path.
  std::map<std::string, std::string> business_rules;
};

// Loads the project's project.toml; problems are appended to `errors`.
std::unique_ptr<Settings> LoadSettings(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
