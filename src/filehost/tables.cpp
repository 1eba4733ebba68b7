#include "filehost/tables.h"

namespace filehost {

std::unique_ptr<Tables> LoadTables(const std::string& /*project_dir*/, LoadErrors& /*errors*/) {
  return std::make_unique<Tables>();
}

}  // namespace filehost
