#include "filehost/model.h"

namespace filehost {

std::unique_ptr<Model> LoadModel(const std::string& /*project_dir*/, LoadErrors& /*errors*/) {
  return std::make_unique<Model>();
}

}  // namespace filehost
