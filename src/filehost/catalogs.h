// The project's catalogs/ as the host holds it.
#pragma once

#include <memory>
#include <string>

#include "filehost/load_error.h"

namespace filehost {

class Catalogs {
 public:
  virtual ~Catalogs() = default;
};

// Loads the project's catalogs/; problems are appended to `errors`.
std::unique_ptr<Catalogs> LoadCatalogs(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
