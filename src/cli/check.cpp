// pcfgen check: load a project and report every problem, then what a run of
// it would trip on.
#include <iostream>

#include "cli/commands.h"
#include "filehost/check/project_check.h"
#include "filehost/project/session.h"

namespace pcfgen::cli {
namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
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
  const filehost::CheckReport report = filehost::CheckProject(*session);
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
