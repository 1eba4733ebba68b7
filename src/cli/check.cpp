// pcfgen check: load a project and report every problem.
#include <iostream>

#include "cli/commands.h"
#include "filehost/session.h"

namespace pcfgen::cli {

int RunCheck(const CheckOptions& options) {
  filehost::LoadErrors errors;
  auto session = filehost::Session::Open(options.project, errors);
  if (!session) {
    for (const auto& e : errors) std::cerr << e.Render() << '\n';
    std::cerr << options.project << ": " << errors.size() << (errors.size() == 1 ? " problem" : " problems")
              << " found; nothing can run until they are fixed\n";
    return kExitBadInput;
  }
  std::cout << options.project << ": project loads without problems\n";
  return kExitOk;
}

}  // namespace pcfgen::cli
