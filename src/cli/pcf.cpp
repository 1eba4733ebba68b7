// pcfgen pcf: SetInputObjects and GeneratePCF on a selection.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"
#include "cli/host_setup.h"

namespace pcfgen::cli {

void AddRunOptions(CLI::App& cmd, PcfOptions& options) {
  cmd.add_option("PROJECT", options.project, "Project directory")->required()->check(CLI::ExistingDirectory);
  auto* all = cmd.add_flag("--all", options.selection.all, "Select every pipeline of the model (the default)");
  auto* pipe = cmd.add_option("--pipeline", options.selection.pipeline, "Select the pipeline with this id or name");
  auto* sel = cmd.add_option("--select", options.selection.ids, "Select these object ids")->delimiter(',');
  all->excludes(pipe)->excludes(sel);
  pipe->excludes(sel);
  cmd.add_option("--module", options.module, "The pcfgen module library to load (default: the one built or installed with pcfgen)");
}

int RunPcf(const PcfOptions& options) {
  HostSetup host;
  if (!SetUpHost(options.project, options.module, host)) return kExitBadInput;
  int exit_code = kExitRunFailed;
  {
    Selection selection;
    if (!ResolveSelection(*host.session, options.selection, selection)) return kExitBadInput;
    auto generator = GetGenerator(*host.session);
    if (!generator) return kExitRunFailed;

    const std::string log = options.log.empty() ? options.output + ".log" : options.log;
    if (FAILED(generator->SetInputObjects(selection.occurrence.Get(), selection.objects, nullptr, nullptr))) {
      std::cerr << "the generator refused the selection\n";
      return kExitRunFailed;
    }
    ORNUnicodeString error_key;
    bool split_points = false;
    const HRESULT hr = generator->GeneratePCF(options.output, log, error_key, &split_points);
    std::cout << "PCF: " << options.output << '\n' << "error log: " << log << '\n';
    // Only an error log that cannot be opened ends the run without a key.
    PrintOutcome("the PCF run", hr, error_key, "the error log " + log + " could not be opened");
    if (SUCCEEDED(hr)) exit_code = kExitOk;
  }
  return exit_code;
}

}  // namespace pcfgen::cli
