// pcfgen init: a starter project in a new or empty folder. One line (two
// pipes, an elbow, a flange, a valve), the smallest tables that give a PCF
// with records and materials, and settings whose paths stay inside the
// folder, so it can be copied anywhere (src/starter/data/init). docs/guide.md
// walks through it.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "starter/starter_files.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

// Folders the run expects to find: the ISOGEN project and style, and ORNTemp.
constexpr const char* kFolders[] = {"isogen/Starter/Final-Basic", "tmp"};

}  // namespace

int RunInit(const InitOptions& options) {
  const fs::path dir(options.directory);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(dir, ec)) && !fs::exists(dir, ec)) {
    std::cerr << options.directory << ": is a symbolic link to nothing (its target does not exist); init writes "
                                      "only into a new or empty folder\n";
    return kExitBadInput;
  }
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
    std::cerr << options.directory << ": exists and is not an empty folder; init writes only into a new or empty "
                                      "folder, so no file of yours is replaced\n";
    return kExitBadInput;
  }
  fs::create_directories(dir, ec);
  for (const char* folder : kFolders) {
    if (ec) break;
    fs::create_directories(dir / folder, ec);
  }
  if (ec) {
    std::cerr << options.directory << ": cannot make the project's folders: " << ec.message() << '\n';
    return kExitBadInput;
  }
  for (const starter::StarterFile& file : starter::FilesOf("init")) {
    const fs::path path = dir / file.path;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << file.text;
    out.close();
    if (ec || !out) {
      std::cerr << path.string() << ": cannot be written\n";
      return kExitBadInput;
    }
  }
  std::cout << options.directory << ": starter project written (model.json, project.toml, tables/, isogen/, tmp/)\n"
            << "next: pcfgen check " << options.directory << '\n';
  return kExitOk;
}

}  // namespace pcfgen::cli
