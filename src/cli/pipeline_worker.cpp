// A worker of --each-pipeline: the project loaded once, then for each
// pipeline handed to it a run whose ISOGEN project, error log, runner files
// and drawings lie in the pipeline's own folder, so that no two runs of the
// plant, in this worker or another, write the same file.
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/each_pipeline.h"
#include "cli/folder_lock.h"
#include "cli/generate.h"
#include "cli/host_setup.h"
#include "cli/stop_signals.h"
#include "cli/worker_messages.h"
#include "cli/worker_pool.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

// What a run prints is its pipeline's result, not this process's output.
class Captured {
 public:
  Captured() : out_(std::cout.rdbuf(out_text_.rdbuf())), err_(std::cerr.rdbuf(err_text_.rdbuf())) {}
  ~Captured() { Restore(); }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  void Restore() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  std::string Out() const { return out_text_.str(); }
  std::string Err() const { return err_text_.str(); }

 private:
  std::ostringstream out_text_, err_text_;
  std::streambuf* out_;
  std::streambuf* err_;
};

// The last name of a path, "…/Final-Basic/" as "…/Final-Basic".
fs::path Leaf(const std::string& path) {
  fs::path p = fs::path(path).lexically_normal();
  return p.has_filename() ? p.filename() : p.parent_path().filename();
}

// The regular files directly in `from` (not `except`) into `to`, kept when there.
void CopyFiles(const fs::path& from, const fs::path& to, const fs::path& except) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().lexically_normal() == except.lexically_normal()) continue;
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::skip_existing, ec);
    if (ec) std::cerr << "cannot copy " << entry.path().string() << " into " << to.string() << ": " << ec.message() << '\n';
  }
}

bool HasTemp(const filehost::Settings& settings) {
  constexpr const char* kTemp = "ORNTemp";
  return settings.environment.count(kTemp) != 0 ||
         (settings.environment_unset.count(kTemp) == 0 && std::getenv(kTemp) != nullptr);
}

// The project's settings with the ISOGEN project moved to `folder`: its
// INPUTS, the style (with the files of the project's style, and the
// project's own files such as ISOGEN.FLS, so a real runner finds them), the
// error log, ORNTemp and the drawings directory. Settings that are missing
// or point nowhere stay as they are, so the run fails as the same run of
// the whole project would.
bool MoveIntoFolder(filehost::Settings& settings, const filehost::Settings& project, const fs::path& folder) {
  settings = project;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::cerr << "cannot make the folder " << folder.string() << ": " << ec.message() << '\n';
    return false;
  }
  settings.drawings_directory = (folder / "drawings").string();
  if (HasTemp(project)) {
    fs::create_directories(folder / "tmp", ec);
    settings.environment["ORNTemp"] = (folder / "tmp").string();
  }
  const fs::path project_dir = fs::path(project.isogen_root) / Leaf(project.isogen_project);
  if (project.isogen_root.empty() || project.isogen_project.empty() || !fs::is_directory(project_dir, ec)) return true;
  settings.isogen_root = folder.parent_path().string();
  settings.isogen_project = folder.string();
  CopyFiles(project_dir, folder, fs::path(project.isogen_error_log));
  if (!project.isogen_style.empty()) {
    const fs::path style = folder / Leaf(project.isogen_style);
    fs::create_directories(style, ec);
    CopyFiles(project.isogen_style, style, fs::path());
    settings.isogen_style = style.string();
  }
  if (!project.isogen_error_log.empty()) settings.isogen_error_log = (folder / Leaf(project.isogen_error_log)).string();
  return true;
}

// index, id, folder -> index, "ok" or "failed", key, PCF, printed output, printed errors.
Message RunPipeline(filehost::Session& session, const GenerateOptions& options, const fs::path& base,
                    const filehost::Settings& project, const Message& task) {
  GenerationOutcome outcome;
  Captured printed;
  try {
    if (MoveIntoFolder(session.GetSettings(), project, base / task[2])) {
      // Another run of this pipeline into the same --out (a task of an array
      // job given it twice) would share its folder's files: they take turns.
      const FolderLock lock = FolderLock::Take(base / task[2], "the pipeline's folder");
      Selection selection;
      if (SelectPipeline(session, task[1], selection)) outcome = RunGeneration(session, options, selection);
    }
  } catch (const std::exception& e) {
    std::cerr << "the run stopped: " << e.what() << '\n';
    outcome.hr = E_FAIL;
  }
  printed.Restore();
  // A failed run stopped somewhere: what it wrote is no count of what it would write.
  std::string numbers, line;
  if (outcome.counted && SUCCEEDED(outcome.hr)) {
    const RunCounts& c = outcome.counts;
    numbers = std::to_string(c.selected) + ' ' + std::to_string(c.Written()) + ' ' +
              std::to_string(c.log.LeftOutCount()) + ' ' + std::to_string(c.log.PartlyWrittenCount()) + ' ' +
              std::to_string(c.Entries());
    line = DescribeCounts(c);
  }
  return {task[0],       SUCCEEDED(outcome.hr) ? "ok" : "failed", outcome.key, outcome.pcf.string(), printed.Out(),
          printed.Err(), numbers,                                  line};
}

}  // namespace

int RunPipelineWorker(const GenerateOptions& options) {
  // A parent stopped by a signal stops its workers; one killed outright
  // cannot, so a worker asks the system to stop it then.
  StopWithParent();
  // Nothing this worker starts (the runner) may hold its pipes: the parent
  // knows that a worker ended by their closing.
  if (::fcntl(kWorkerTaskFd, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(kWorkerResultFd, F_SETFD, FD_CLOEXEC) != 0) {
    std::cerr << "--worker: for the processes that pcfgen generate --each-pipeline starts\n";
    return kExitBadInput;
  }
  // The parent loads the project at the same time and says once what is
  // wrong with it; a worker says it only for a pipeline it is handed.
  HostSetup host;
  Captured loading;
  const bool loaded = SetUpHost(options.run.project, options.run.module, host);
  loading.Restore();
  MessageReader tasks(kWorkerTaskFd);
  if (!loaded) {
    if (auto task = tasks.Wait(); task && task->size() == 3)
      (void)WriteAll(kWorkerResultFd,
                     EncodeMessage({(*task)[0], "failed", "", "", loading.Out(),
                                    "the worker process could not load the project:\n" + loading.Err(), "", ""}));
    return kExitBadInput;
  }
  const filehost::Settings project = host.session->GetSettings();
  // Each pipeline's files are in its folder already; --out names where the folders go.
  GenerateOptions run = options;
  run.out.clear();
  while (auto task = tasks.Wait()) {
    if (task->size() != 3) return kExitBadInput;
    const Message result = RunPipeline(*host.session, run, options.out, project, *task);
    if (!WriteAll(kWorkerResultFd, EncodeMessage(result))) return kExitRunFailed;
  }
  return tasks.Broken() ? kExitBadInput : kExitOk;
}

}  // namespace pcfgen::cli
