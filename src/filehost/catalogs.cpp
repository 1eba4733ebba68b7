#include "filehost/catalogs.h"

namespace filehost {

std::unique_ptr<Catalogs> LoadCatalogs(const std::string& /*project_dir*/, LoadErrors& /*errors*/) {
  return std::make_unique<Catalogs>();
}

}  // namespace filehost
