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
};

struct RuntimeState {
  std::vector<ErrorPanel> panels;
  // The Windows-1252 conversion warns once per session about lost characters.
  bool warned_unrepresentable = false;
};

}  // namespace filehost
