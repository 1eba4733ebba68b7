// The project's model.json as the host holds it.
#pragma once

#include <memory>
#include <string>

#include "filehost/load_error.h"

namespace filehost {

class Model {
 public:
  virtual ~Model() = default;
};

// Loads the project's model.json; problems are appended to `errors`.
std::unique_ptr<Model> LoadModel(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
