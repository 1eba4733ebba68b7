// The pcfgen subcommands.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace pcfgen::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRunFailed = 1;
inline constexpr int kExitBadInput = 2;

struct CheckOptions {
  std::string project;
};

// Which objects of the model make up the selection.
struct SelectionOptions {
  bool all = false;
  std::string pipeline;
  std::vector<std::string> ids;
};

struct PcfOptions {
  std::string project;
  std::string module;
  SelectionOptions selection;
  std::string output;
  std::string log;
};

void AddRunOptions(CLI::App& cmd, PcfOptions& options);

int RunCheck(const CheckOptions& options);
int RunPcf(const PcfOptions& options);

}  // namespace pcfgen::cli
