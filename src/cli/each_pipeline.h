// `pcfgen generate PROJECT --each-pipeline --out DIR [--jobs N]`: a PCF (and
// on request drawings and their import) per pipeline, each in DIR/<folder>/,
// a folder that is an ISOGEN project of its own.
#pragma once

#include "cli/commands.h"

namespace pcfgen::cli {

// The command: checks the options, starts the workers, prints the summary.
int RunEachPipeline(const GenerateOptions& options);

// One of its workers (--worker): generates the pipelines handed to it on
// kWorkerTaskFd until that ends, and reports each on kWorkerResultFd.
int RunPipelineWorker(const GenerateOptions& options);

}  // namespace pcfgen::cli
