// pcfgen import-ifc: a project from an IFC piping model (docs/import-ifc.md).
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <variant>

#include "cli/commands.h"
#include "ifcimport/ifc_read.h"
#include "ifcimport/import_ifc.h"

namespace pcfgen::cli {

// Turns an IFC file into a project folder in three steps: read the file, import the model it
// holds, write the project. The first two steps return a variant whose string alternative is the
// error text, and the writer returns an empty string for success; a failure at one step ends the
// command with kExitBadInput before the next begins. The options bound here are filled by the
// command-line parse and then read by RunImportIfc.
void AddImportIfcOptions(CLI::App& cmd, ImportIfcOptions& options) {
  cmd.add_option("FILE", options.ifc, "IFC file to read (STEP form, IFC4 or IFC2X3)")->required();
  cmd.add_option("-o,--output", options.project, "Project folder to write (new or empty)")->required();
  cmd.add_flag("--force", options.force, "Write into a folder that is not empty, over its files");
}

int RunImportIfc(const ImportIfcOptions& options) {
  const auto read = ifcimport::ReadIfcFile(options.ifc);
  if (const auto* problem = std::get_if<std::string>(&read)) {
    std::cerr << options.ifc << ": " << *problem << '\n';
    return kExitBadInput;
  }
  // The import gets the bare file name, so /data/a.ifc goes in as "a.ifc" without its folder.
  const std::string name = std::filesystem::path(options.ifc).filename().string();
  const auto imported = ifcimport::ImportIfc(std::get<ifcimport::IfcModelData>(read), name);
  if (const auto* problem = std::get_if<std::string>(&imported)) {
    std::cerr << options.ifc << ": " << *problem << '\n';
    return kExitBadInput;
  }
  const auto& result = std::get<ifcimport::IfcImportResult>(imported);
  // `problem` is a mutable copy because its text is edited below: the first "import-pcf", 10
  // characters long, is swapped for this command's name, and a message without it is printed as it
  // came.
  if (std::string problem = pcfimport::WriteProject(result.project, options.project, options.force); !problem.empty()) {
    // The writer is import-pcf's and names it.
    if (const auto at = problem.find("import-pcf"); at != std::string::npos) problem.replace(at, 10, "import-ifc");
    std::cerr << problem << '\n';
    return kExitBadInput;
  }
  std::cout << options.project << ": project written from " << options.ifc << '\n'
            << ifcimport::RenderIfcReport(result);
  // Written either way; 1 tells a script that the project holds less than the model.
  return result.lost.empty() ? kExitOk : kExitRunFailed;
}

}  // namespace pcfgen::cli
