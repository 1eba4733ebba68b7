// pcfgen pcf: SetInputObjects and GeneratePCF on a selection.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/host_setup.h"
#include "cli/output_check.h"
#include "cli/outcome.h"
#include "host/runtime.h"

namespace pcfgen::cli {

void AddRunOptions(CLI::App& cmd, PcfOptions& options) {
  cmd.add_option("PROJECT", options.project, "Project directory")->required()->check(CLI::ExistingDirectory);
  auto* all = cmd.add_flag("--all", options.selection.all, "Select every pipeline of the model (the default)");
  auto* pipe = cmd.add_option("--pipeline", options.selection.pipeline, "Select the pipeline with this id or name");
  auto* sel = cmd.add_option("--select", options.selection.ids, "Select these object ids")->delimiter(',');
  all->excludes(pipe)->excludes(sel);
  pipe->excludes(sel);
  cmd.add_option("--module", options.module, "The pcfgen module library to load (default: the one built or installed with pcfgen)");
  cmd.add_flag("--json", options.json,
               "Print the outcome as one JSON object on standard output: the files, the error key, the components "
               "written, left out and partly written, and the log's entries by key");
}

namespace {

// A PCF or log whose folder is missing cannot be written; say so before the
// run instead of after it.
bool FolderExists(const char* option, const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  // A bare name such as out.pcf has an empty parent path, which means the working directory, and
  // passes without a lookup.
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  std::cerr << option << ": the folder " << folder.string() << " does not exist; nothing was written\n";
  return false;
}

// The PCF is first written as FILE.part, a name that must fit too.
bool NameFits(const std::string& file) {
  constexpr std::size_t kFileNameLimit = 255;
  const std::string name = std::filesystem::path(file).filename().string() + ORN_PARTIAL_FILE_SUFFIX;
  // The size is in bytes, not characters, and includes the suffix: with .part, a name of 250 bytes
  // passes and one of 251 is refused.
  if (name.size() <= kFileNameLimit) return true;
  std::cerr << "--output: the file name is too long: the PCF is first written as " << name << ", and a file name holds "
            << kFileNameLimit << " bytes; nothing was written\n";
  return false;
}

}  // namespace

int RunPcf(const PcfOptions& options) {
  const std::string log = options.log.empty() ? options.output + ".log" : options.log;
  if (!FolderExists("--output", options.output) || !FolderExists("--log", log) || !NameFits(options.output))
    return kExitBadInput;
  HostSetup host;
  if (!SetUpHost(options.project, options.module, host)) return kExitBadInput;
  OutputCheck outputs(*host.session);
  if (!outputs.Allow("--output", options.output) ||
      !outputs.Allow("the partial file of --output", options.output + ORN_PARTIAL_FILE_SUFFIX) ||
      !outputs.Allow("--log", log))
    return kExitBadInput;
  int exit_code = kExitRunFailed;
  {
    Selection selection;
    if (!ResolveSelection(*host.session, options.selection, selection)) return kExitBadInput;
    auto generator = GetGenerator(*host.session);
    if (!generator) return kExitRunFailed;

    if (FAILED(generator->SetInputObjects(selection.occurrence.Get(), selection.objects, nullptr, nullptr))) {
      std::cerr << "the generator refused the selection\n";
      return kExitRunFailed;
    }
    ORNUnicodeString error_key;
    bool split_points = options.split_points;
    FileTimes times;
    times.Note(log);
    ForgetEarlierOutputs();
    const HRESULT hr = generator->GeneratePCF(options.output, log, error_key, &split_points);
    RunReport report(options.json);
    report.PcfWritten(TakePcfOfRun());
    report.Written("error log", log, times);
    const bool log_written = times.Written(log) && !ErrorLogCutShort(hr, log);
    const RunCounts counts = CountRun(*host.session, SelectedComponents(selection.objects), log);
    // Only an error log that cannot be opened ends the run without a key.
    report.Outcome("the PCF run", hr, error_key, "the error log " + log + " could not be opened",
                   log_written ? log : std::string(), log_written ? &counts : nullptr);
    report.Finish();
    if (SUCCEEDED(hr)) exit_code = kExitOk;
  }
  return exit_code;
}

}  // namespace pcfgen::cli
