// Finding the names of a refused command line that pcfgen does not know.
#include "cli/usage_hints.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>

#include "filehost/text/suggest.h"

namespace pcfgen::cli {
namespace {

// Names get their dashes back so that they compare directly with arguments as typed.
std::vector<std::string> OptionNames(CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;  // hidden: no name to suggest
    for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    for (const auto& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

}  // namespace

// Arguments are read left to right, and an option is checked against the command in force at that
// point: the program's own options before a known subcommand, that subcommand's after it.
std::vector<std::string> UsageHints(CLI::App& app, const std::vector<std::string>& args) {
  std::vector<std::string> hints;
  CLI::App* command = &app;
  bool subcommand_seen = false;
  for (const std::string& arg : args) {
    if (arg == "--") break;  // what follows is no option
    // A lone "-" is not taken for an option and goes on to the check for a subcommand.
    if (arg.size() > 1 && arg[0] == '-') {
      // "--name=value" is looked up as "--name"; without "=", find returns npos and the whole
      // argument is taken.
      const std::string name = arg.substr(0, arg.find('='));
      const std::vector<std::string> known = OptionNames(*command);
      if (std::find(known.begin(), known.end(), name) != known.end()) continue;
      const std::string where = command == &app ? "pcfgen" : "pcfgen " + command->get_name();
      hints.push_back(filehost::WithSuggestion(where + ": unknown option \"" + name + "\"", name, known));
      continue;
    }
    if (subcommand_seen) continue;  // a project directory or an option's value
    subcommand_seen = true;
    std::vector<std::string> names;
    CLI::App* found = nullptr;
    // The empty filter makes CLI11 return all subcommands defined; the overload without arguments
    // returns only those already parsed.
    for (CLI::App* sub : app.get_subcommands(std::function<bool(CLI::App*)>())) {
      names.push_back(sub->get_name());
      if (sub->get_name() == arg) found = sub;
    }
    if (found != nullptr) {
      command = found;
      continue;
    }
    std::string hint = filehost::WithSuggestion("pcfgen: unknown subcommand \"" + arg + "\"", arg, names);
    // The full list is added only when no known name is close enough to suggest.
    if (!filehost::ClosestName(arg, names)) {
      hint += " (the subcommands are";
      for (const auto& name : names) hint += " " + name;
      hint += ")";
    }
    hints.push_back(hint);
  }
  return hints;
}

}  // namespace pcfgen::cli
