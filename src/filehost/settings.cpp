#include "filehost/settings.h"

namespace filehost {

std::unique_ptr<Settings> LoadSettings(const std::string& /*project_dir*/, LoadErrors& /*errors*/) {
  return std::make_unique<Settings>();
}

}  // namespace filehost
