// pcfgen pcf: GeneratePCF on a selection.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"

namespace pcfgen::cli {

void AddRunOptions(CLI::App& cmd, PcfOptions& options) {
  cmd.add_option("PROJECT", options.project, "Project directory")->required()->check(CLI::ExistingDirectory);
  auto* all = cmd.add_flag("--all", options.selection.all, "Select every pipeline of the model");
  auto* pipe = cmd.add_option("--pipeline", options.selection.pipeline, "Select the pipeline of this name");
  auto* sel = cmd.add_option("--select", options.selection.ids, "Select these object ids")->delimiter(',');
  all->excludes(pipe)->excludes(sel);
  pipe->excludes(sel);
  cmd.add_option("--module", options.module, "The pcfgen module library to load (default: the built one)");
}

int RunPcf(const PcfOptions&) {
  std::cerr << "pcfgen pcf: the generator is not built yet\n";
  return kExitRunFailed;
}

}  // namespace pcfgen::cli
