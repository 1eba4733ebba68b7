// The project's project.toml as the host holds it.
#pragma once

#include <memory>
#include <string>

#include "filehost/load_error.h"

namespace filehost {

class Settings {
 public:
  virtual ~Settings() = default;
};

// Loads the project's project.toml; problems are appended to `errors`.
std::unique_ptr<Settings> LoadSettings(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
