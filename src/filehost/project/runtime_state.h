// What the runtime services remember during one session: the error panels
// shown so far and the warnings already given.
#pragma once

#include <string>
#include <vector>

namespace filehost {

// One call of ORNEnsServErrorHandler::DisplayErrorPnl.
struct ErrorPanel {
  int error_type = 0;
  std::string message;
  std::string title;
  bool flag = false;
  std::string shown;  // the line standard error got, or would have got had it not had it already
};

struct RuntimeState {
  std::vector<ErrorPanel> panels;
  // The table the last resource-table request did not find; empty once one
  // was found. A missing-table panel shown right after names it.
  std::string missing_table;
  // The Windows-1252 conversion warns once per session about lost characters.
  bool warned_unrepresentable = false;
};

}  // namespace filehost
