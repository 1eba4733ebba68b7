// One generate run on a selection, shared by `pcfgen generate` and the
// worker processes of --each-pipeline.
#pragma once

#include <filesystem>
#include <string>

#include "cli/commands.h"
#include "cli/host_setup.h"
#include "cli/run_counts.h"
#include "host/result.h"

namespace pcfgen::cli {

struct GenerationOutcome {
  HRESULT hr = E_FAIL;
  std::string key;            // empty when the run gave none
  std::filesystem::path pcf;  // the PCF this run finished; empty when none
  RunCounts counts;           // what the run wrote and logged
  bool counted = false;       // the run wrote its error log, so `counts` holds it
};

// SetInputObjects and GenerateIsometrics on `selection`, as the host's
// isometric command runs them; prints the files the run wrote and its
// outcome to standard output and standard error.
GenerationOutcome RunGeneration(filehost::Session& session, const GenerateOptions& options, const Selection& selection);

}  // namespace pcfgen::cli
