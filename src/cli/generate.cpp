// pcfgen generate: what the host's isometric command does — SetInputObjects,
// then GenerateIsometrics (naming, paths, PCF, and on request the runner and
// the drawing import).
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/generate.h"

#include "cli/commands.h"
#include "cli/each_pipeline.h"
#include "cli/folder_lock.h"
#include "cli/host_setup.h"
#include "cli/output_check.h"
#include "cli/outcome.h"
#include "cli/run_report.h"
#include "filehost/drawing/drawing_document.h"
#include "filehost/model/model.h"
#include "host/isogen.h"
#include "host/runtime.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

// The document folders of the drawings directory.
std::set<fs::path> DocumentFolders(const fs::path& drawings) {
  std::set<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(drawings, ec))
    if (entry.is_directory(ec) && fs::exists(entry.path() / filehost::kDrawingManifestName, ec))
      out.insert(entry.path());
  return out;
}

// Each drawing document the run made, once, with its sheet previews in sheet
// order. An import that failed discards what it made, so a folder it left
// holds no finished document (a full disk may have cut its drawing.json).
void ReportNewDocuments(RunReport& report, const fs::path& drawings, const std::set<fs::path>& before,
                        bool import_succeeded) {
  std::error_code ec;
  for (const fs::path& folder : DocumentFolders(drawings)) {
    if (before.count(folder) != 0) continue;
    if (!import_succeeded) {
      std::cerr << "drawing import: " << folder.string() << " holds an unfinished document\n";
      continue;
    }
    std::vector<fs::path> previews;
    for (std::size_t sheet = 1; fs::exists(folder / filehost::SheetPreviewName(sheet), ec); ++sheet)
      previews.push_back(folder / filehost::SheetPreviewName(sheet));
    report.Document(folder / filehost::kDrawingManifestName, previews);
  }
}

// What failed when GenerateIsometrics gives no key: the steps that fail
// without one refuse their input or cannot open a file.
std::string KeylessFailure(const GenerateOptions& options, bool pcf_written, const std::string& log) {
  if (!pcf_written) return "no PCF was written; the error log " + log + " could not be opened";
  if (options.run_isogen) {
    const char* temp = ORNGetEnv("ORNTemp");
    if (temp == nullptr) return "the ISOGEN runner was not started: ORNTemp is not set (project.toml [environment])";
    std::error_code ec;
    if (std::string_view(temp).find_first_of("\r\n") != std::string_view::npos)
      return "the ISOGEN runner was not started: ORNTemp holds a line break";
    if (!fs::is_directory(temp, ec) || ::access(temp, W_OK) != 0)
      return std::string("the ISOGEN runner was not started: ORNTemp (") + temp + ") is not a writable directory";
  }
  if (options.import_drawings) return "the drawing import refused the generator's input";
  return "the run stopped without saying why; see the error log " + log;
}

// --out: copies of the PCF, its report page and the error log. A PCF or page
// of that name there is an earlier one (its name is unique only in INPUTS),
// kept; the log copy is the latest log. Each copy is written beside its
// place and renamed, so a full disk leaves the earlier file whole.
void CopyOut(filehost::Session& session, const fs::path& out, const fs::path& pcf, const fs::path& page,
             const fs::path& log) {
  OutputCheck outputs(session);
  for (const fs::path& file : {pcf, page, log}) {
    if (file.empty()) continue;
    const fs::path target = fs::path(out) / file.filename();
    std::error_code ec;
    if (file != log && fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
      std::cerr << "--out: " << target.string() << " exists already and is kept; this run's is " << file.string()
                << '\n';
      continue;
    }
    const fs::path partial = target.string() + ORN_PARTIAL_FILE_SUFFIX;
    if (!outputs.Allow("--out", target) || !outputs.Allow("the partial file of --out", partial)) continue;
    fs::copy_file(file, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
      std::cerr << "--out: cannot copy " << file.string() << " to " << target.string() << ": " << ec.message() << '\n';
      fs::remove(partial, ec);
    }
  }
}

}  // namespace

void AddGenerateOptions(CLI::App& cmd, GenerateOptions& options) {
  AddRunOptions(cmd, options.run);
  cmd.add_option("--kind", options.kind,
                 "Selection kind: 0 objects, 1 one object, 2 a pipeline, 3 a spool, 4 several objects")
      ->check(CLI::Range(ORN_SELECTION_OBJECTS, ORN_SELECTION_SEVERAL_OBJECTS))
      ->default_str("from the selection: --select one id 1, several 4, --pipeline 2, --all 0");
  cmd.add_flag("--split-points", options.split_points, "Write the split points of pipes");
  auto* run = cmd.add_flag("--run-isogen", options.run_isogen, "Start the ISOGEN runner of project.toml on the PCF");
  // Without the runner there are no drawings of this run to import.
  cmd.add_flag("--import", options.import_drawings, "Import the runner's drawings into a drawing document")
      ->needs(run);
  cmd.add_option("--out", options.out,
                 "Also copy the PCF and the error log into this directory; with --each-pipeline, the directory "
                 "of the pipelines' folders (made when missing)");
  auto* each = cmd.add_flag("--each-pipeline", options.each_pipeline,
                            "A run of its own for each pipeline, its files in DIR/<pipeline>/ of --out");
  cmd.add_option("--jobs", options.jobs, "With --each-pipeline: the number of worker processes")
      ->default_val(1)
      ->needs(each);
  cmd.add_option("--pipelines-from", options.pipelines_from,
                 "With --each-pipeline: only the pipelines this file names, one id or name a line")
      ->needs(each);
  cmd.add_flag("--list", options.list_pipelines,
               "With --each-pipeline: print the ids of the pipelines it would generate, one a line, and stop")
      ->needs(each);
  // The worker processes that --each-pipeline starts; no option for users.
  cmd.add_flag("--worker", options.worker)->group("")->needs(each);
}

GenerationOutcome RunGeneration(filehost::Session& session, const GenerateOptions& options, const Selection& selection) {
  GenerationOutcome outcome;
  auto generator = GetGenerator(session);
  if (!generator) return outcome;
  // A drawing made by --import belongs to the plant, whichever part the
  // command runs on (left to the generator, it would go under that part's
  // catalog reference).
  const ORNPtr<ORNBaseUnknown> plant = session.GetModel().Root();
  if (FAILED(generator->SetInputObjects(selection.occurrence.Get(), selection.objects, nullptr, plant.Get()))) {
    std::cerr << "the generator refused the selection\n";
    return outcome;
  }

  FileTimes times;
  times.Note(ORNL3dISOGenSettingData::GetISOGenErrorPath().Utf8());
  ForgetEarlierOutputs();
  const std::set<fs::path> documents_before = DocumentFolders(filehost::DrawingsDirectory());

  bool run_isogen = options.run_isogen, import_drawings = options.import_drawings;
  bool split_points = options.split_points, save_as_reference = false;
  ORNUnicodeString error_key;
  const HRESULT hr = generator->GenerateIsometrics(&run_isogen, &import_drawings, error_key, false,
                                                   options.kind >= 0 ? options.kind : selection.kind,
                                                   &split_points, &save_as_reference);

  // Read after the run: the recording mode may move the error log.
  const std::string log = ORNL3dISOGenSettingData::GetISOGenErrorPath().Utf8();
  const PcfOfRun run_pcf = TakePcfOfRun();
  const bool log_written = times.Written(log);
  RunReport report(options.run.json);
  report.PcfWritten(run_pcf);
  report.Written("error log", log, times);
  // A log cut short is named once, then no longer pointed to as the record of the run.
  const bool log_whole = log_written && !ErrorLogCutShort(hr, log);
  if (options.import_drawings) {
    ReportNewDocuments(report, filehost::DrawingsDirectory(), documents_before, SUCCEEDED(hr));
    if (!filehost::LastDrawingError().empty()) std::cerr << "drawing import: " << filehost::LastDrawingError() << '\n';
  }
  const fs::path pcf = run_pcf.pcf;
  const bool pcf_written = !run_pcf.pcf.empty() || !run_pcf.partial.empty();
  const std::string what_failed =
      FAILED(hr) && error_key.IsEmpty() ? KeylessFailure(options, pcf_written, log) : std::string();
  // The counts of the PCF run; a log this run did not write counts nothing.
  outcome.counts = CountRun(session, SelectedComponents(selection.objects), log_whole ? log : std::string());
  outcome.counted = log_whole;
  const RunCounts* counts = log_whole ? &outcome.counts : nullptr;
  const fs::path page = times.Written(pcf) ? WriteRunReport(pcf, log_whole ? log : std::string(), hr, error_key,
                                                            what_failed, counts)
                                           : fs::path();
  // The report was not there to note before the run: Written holds for it.
  if (times.Written(pcf)) report.Written("report", page, times);
  if (!options.out.empty()) CopyOut(session, options.out, pcf, page, log_written ? fs::path(log) : fs::path());
  // GenerateIsometrics hands out a key only when it fails.
  report.Outcome("generation", hr, error_key, what_failed, log_whole ? log : std::string(), counts);
  report.Finish();
  outcome.hr = hr;
  outcome.key = error_key.Utf8();
  outcome.pcf = pcf;
  return outcome;
}

int RunGenerate(const GenerateOptions& options) {
  if (options.each_pipeline) return options.worker ? RunPipelineWorker(options) : RunEachPipeline(options);
  HostSetup host;
  if (!SetUpHost(options.run.project, options.run.module, host)) return kExitBadInput;
  // Runs of one project share its error log and ORNTemp's runner files,
  // which the module names alike for every run: they take turns.
  const FolderLock lock = FolderLock::Take(options.run.project, "this project");
  if (!options.out.empty() && !fs::is_directory(options.out)) {
    std::cerr << "--out: " << options.out << " is not a directory\n";
    return kExitBadInput;
  }
  const std::string log = ORNL3dISOGenSettingData::GetISOGenErrorPath().Utf8();
  if (!log.empty() && !OutputCheck(*host.session).Allow("isogen.error_log in project.toml", log))
    return kExitBadInput;
  Selection selection;
  if (!ResolveSelection(*host.session, options.run.selection, selection)) return kExitBadInput;
  return SUCCEEDED(RunGeneration(*host.session, options, selection).hr) ? kExitOk : kExitRunFailed;
}

}  // namespace pcfgen::cli
