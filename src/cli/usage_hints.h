// "Did you mean …" for a command line CLI11 refused: a misspelt subcommand
// or option is named with the closest known one.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace pcfgen::cli {

// One line per unknown subcommand or option in `args` (argv without the
// program name); empty when every name is known.
std::vector<std::string> UsageHints(CLI::App& app, const std::vector<std::string>& args);

}  // namespace pcfgen::cli
