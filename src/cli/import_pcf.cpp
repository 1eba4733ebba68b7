// pcfgen import-pcf: a project from a PCF (docs/import-pcf.md).
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "pcfimport/import_pcf.h"

namespace pcfgen::cli {

// Only presence is demanded here; whether the folder may be written to is left to WriteProject,
// which receives the force flag.
void AddImportPcfOptions(CLI::App& cmd, ImportPcfOptions& options) {
  cmd.add_option("FILE", options.pcf, "PCF file to read")->required();
  cmd.add_option("-o,--output", options.project, "Project folder to write (new or empty)")->required();
  cmd.add_flag("--force", options.force, "Write into a folder that is not empty, over its files");
}

int RunImportPcf(const ImportPcfOptions& options) {
  // The result holds either an error or a document. The reference doc below points into it, so it
  // has to live until the import is done.
  auto read = pcfread::ReadPcfFile(options.pcf);
  if (const auto* error = std::get_if<pcfread::PcfError>(&read)) {
    std::cerr << error->Render() << '\n';
    return kExitBadInput;
  }
  const auto& doc = std::get<pcfread::PcfDocument>(read);
  // The importer gets the bare file name, L-100.pcf for /data/L-100.pcf, while the messages show
  // the path as typed.
  const std::string name = std::filesystem::path(options.pcf).filename().string();
  const pcfimport::ImportResult result = pcfimport::ImportPcf(doc, name);
  // An empty string from WriteProject means success.
  if (const std::string problem = pcfimport::WriteProject(result, options.project, options.force); !problem.empty()) {
    std::cerr << problem << '\n';
    return kExitBadInput;
  }
  std::cout << options.project << ": project written from " << options.pcf << '\n'
            << pcfimport::RenderReport(result, options.pcf);
  // Written either way; 1 tells a script that the project holds less than the PCF.
  return result.lost.empty() ? kExitOk : kExitRunFailed;
}

}  // namespace pcfgen::cli
