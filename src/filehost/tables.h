// The project's tables/ as the host holds it.
#pragma once

#include <memory>
#include <string>

#include "filehost/load_error.h"

namespace filehost {

class Tables {
 public:
  virtual ~Tables() = default;
};

// Loads the project's tables/; problems are appended to `errors`.
std::unique_ptr<Tables> LoadTables(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
