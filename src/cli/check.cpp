// pcfgen check: load a project and report every problem, then what a run of
// it would trip on, and what a run of every pipeline, made into a scratch
// folder, leaves out or writes only in part.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/host_setup.h"
#include "cli/outcome.h"
#include "filehost/check/forecast.h"
#include "filehost/check/project_check.h"
#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "filehost/project/session.h"

namespace pcfgen::cli {
namespace {

namespace fs = std::filesystem;

// Only 1 takes the singular, so zero reads "0 warnings".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A folder of its own under the system's temporary directory, removed with
// everything in it when it goes: the forecast writes nothing into the project.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "pcfgen-check-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GeneratePCF on every pipeline into a scratch folder, as `pcfgen pcf`
// runs it; false with a warning when the run cannot be made at all.
bool RunForecast(filehost::Session& session, const std::string& module_path, filehost::ForecastRun& run,
                 filehost::CheckReport& report) {
  const auto cannot = [&](const std::string& why) {
    report.warnings.push_back(filehost::LoadError::Io(session.Directory(), "no run was made to see what it writes: " +
                                                                               why));
    return false;
  };
  std::string error;
  const auto module = LoadModule(module_path, error);
  if (!module) return cannot(error);
  const ScratchFolder scratch;
  if (scratch.Path().empty()) return cannot("no scratch folder could be made in the temporary directory");
  {
    Selection selection;
    if (!ResolveSelection(session, SelectionOptions{}, selection)) return cannot("the model's pipelines hold no parts");
    auto generator = GetGenerator(session);
    if (!generator) return cannot("the module offers no isometric generator");
    if (FAILED(generator->SetInputObjects(selection.occurrence.Get(), selection.objects, nullptr, nullptr)))
      return cannot("the generator refused the selection");
    ORNUnicodeString key;
    bool split_points = false;
    const fs::path log = scratch.Path() / "forecast.pcf.log";
    const HRESULT hr = generator->GeneratePCF((scratch.Path() / "forecast.pcf").string(), log.string(), key, &split_points);
    run.succeeded = SUCCEEDED(hr);
    run.key = key.Utf8();
    run.key_text = key.IsEmpty() ? std::string() : DescribeErrorKey(key);
    run.log = filehost::ReadRunLog(ReadText(log), session.GetCatalogs());
  }
  return true;
}

}  // namespace

int RunCheck(const CheckOptions& options) {
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(options.project, errors);
  if (!session) {
    for (const auto& e : errors) std::cerr << e.Render() << '\n';
    std::cerr << options.project << ": " << Count(errors.size(), "problem", "problems")
              << " found; nothing can run until they are fixed\n";
    return kExitBadInput;
  }
  filehost::CheckReport report = filehost::CheckProject(*session);
  if (!session->GetModel().Data().pipelines.empty()) {
    filehost::ForecastRun run;
    if (RunForecast(*session, options.module, run, report))
      filehost::AddForecast(session->Directory(), session->GetModel(), session->GetTables(), run, report);
  }
  for (const auto& e : report.errors) std::cerr << "error: " << e.Render() << '\n';
  for (const auto& w : report.warnings) std::cerr << "warning: " << w.Render() << '\n';
  if (!report.errors.empty()) {
    std::cerr << options.project << ": " << Count(report.errors.size(), "error", "errors") << ", "
              << Count(report.warnings.size(), "warning", "warnings") << "; a run would fail or lose output\n";
    return kExitBadInput;
  }
  std::cout << options.project << ": project loads without problems"
            << (report.warnings.empty() ? std::string() : "; " + Count(report.warnings.size(), "warning", "warnings"))
            << '\n';
  return kExitOk;
}

}  // namespace pcfgen::cli
