// pcfgen import-pcf: a project from a PCF (docs/import-pcf.md), checked by
// writing the project's PCF and comparing it with the one read.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/host_setup.h"
#include "host/runtime.h"
#include "pcfimport/import_pcf.h"
#include "pcfimport/pcf_compare.h"

namespace pcfgen::cli {

void AddImportPcfOptions(CLI::App& cmd, ImportPcfOptions& options) {
  cmd.add_option("FILE", options.pcf, "PCF file to read")->required();
  cmd.add_option("-o,--output", options.project, "Project folder to write (new or empty)")->required();
  cmd.add_flag("--force", options.force, "Write into a folder that is not empty, over its files");
  cmd.add_option("--module", options.module,
                 "The pcfgen module library the check run loads (default: the one built or installed with pcfgen)");
}

namespace {

// Writes the project's PCF as `pcfgen pcf PROJECT --all` does; false, with
// what went wrong in `problem`, when the run writes none.
bool WriteProjectPcf(const ImportPcfOptions& options, const std::string& pcf, const std::string& log, bool split_points,
                     std::string& problem) {
  HostSetup host;
  if (!SetUpHost(options.project, options.module, host)) {
    problem = "the project or the module could not be opened";
    return false;
  }
  Selection selection;
  SelectionOptions all;
  all.all = true;
  if (!ResolveSelection(*host.session, all, selection)) {
    problem = "the project holds no parts";
    return false;
  }
  auto generator = GetGenerator(*host.session);
  if (!generator) {
    problem = "the module offers no generator";
    return false;
  }
  if (FAILED(generator->SetInputObjects(selection.occurrence.Get(), selection.objects, nullptr, nullptr))) {
    problem = "the generator refused the selection";
    return false;
  }
  ORNUnicodeString error_key;
  const HRESULT hr = generator->GeneratePCF(pcf, log, error_key, &split_points);
  if (FAILED(hr)) {
    problem = "the run failed";
    if (!error_key.IsEmpty()) problem += " (" + error_key.Utf8() + ", see " + log + ")";
    return false;
  }
  return true;
}

}  // namespace

int RunImportPcf(const ImportPcfOptions& options) {
  // Read whole: what the reader cannot use is passed over and reported lost;
  // only a text that is no PCF is refused.
  auto read = pcfread::ReadPcfFileWhole(options.pcf);
  if (const auto* error = std::get_if<pcfread::PcfError>(&read)) {
    std::cerr << error->Render() << '\n';
    return kExitBadInput;
  }
  const auto& doc = std::get<pcfread::PcfDocument>(read);
  const std::string name = std::filesystem::path(options.pcf).filename().string();
  const pcfimport::ImportResult result = pcfimport::ImportPcf(doc, name);
  if (const std::string problem = pcfimport::WriteProject(result, options.project, options.force); !problem.empty()) {
    std::cerr << problem << '\n';
    return kExitBadInput;
  }
  std::cout << options.project << ": project written from " << options.pcf << '\n';
  // The run writes split points where the PCF has them.
  bool split_points = false;
  for (const auto& r : doc.records) split_points = split_points || r.keyword == "ISO-SPLIT-POINT";
  const std::filesystem::path folder = std::filesystem::path(options.project) / pcfimport::kCheckFolder;
  const std::string again = (folder / pcfimport::kCheckPcf).string();
  const std::string log = (folder / pcfimport::kCheckLog).string();
  std::string problem;
  if (!WriteProjectPcf(options, again, log, split_points, problem)) {
    std::cout << pcfimport::RenderUncompared(result, options.pcf, "the project's PCF could not be written: " + problem);
    return kExitRunFailed;
  }
  auto written = pcfread::ReadPcfFile(again);
  if (const auto* error = std::get_if<pcfread::PcfError>(&written)) {
    std::cout << pcfimport::RenderUncompared(result, options.pcf,
                                             "the project's PCF cannot be read: " + error->Render());
    return kExitRunFailed;
  }
  const pcfimport::Comparison comparison =
      pcfimport::ComparePcfs(doc, std::get<pcfread::PcfDocument>(written), result.reasons);
  std::cout << pcfimport::RenderReport(result, options.pcf, comparison, again);
  // Written either way; 1 tells a script that the project gives back less than the PCF.
  return pcfimport::Whole(result, comparison) ? kExitOk : kExitRunFailed;
}

}  // namespace pcfgen::cli
