// The embedded files, picked by the project they start.
#include "starter/starter_files.h"

namespace starter {

std::vector<StarterFile> FilesOf(std::string_view project) {
  std::vector<StarterFile> files;
  for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
    const EmbeddedFile& file = kEmbeddedFiles[i];
    const std::string_view path = file.path;
    if (path.size() > project.size() && path.substr(0, project.size()) == project && path[project.size()] == '/')
      files.push_back({path.substr(project.size() + 1), std::string_view(file.text, file.size)});
  }
  return files;
}

}  // namespace starter
