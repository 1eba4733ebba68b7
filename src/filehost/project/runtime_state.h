// What the runtime services remember during one session: the error panels
// shown so far and the warnings already given.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace filehost {

// One call of ORNEnsServErrorHandler::DisplayErrorPnl.
struct ErrorPanel {
  int error_type = 0;
  std::string message;
  std::string title;
  bool flag = false;
};

struct RuntimeState {
  std::vector<ErrorPanel> panels;
  // The lines standard error has had: a panel shown again is not printed again.
  std::unordered_set<std::string> panel_lines;
  // The table the last resource-table request did not find; empty once one
  // was found. A missing-table panel shown right after names it.
  std::string missing_table;
  // The Windows-1252 conversion warns once per session about lost characters.
  bool warned_unrepresentable = false;
  // What business rules printed so far, in bytes (rules/lua_library.cpp caps it).
  std::size_t rule_print_bytes = 0;
};

}  // namespace filehost
