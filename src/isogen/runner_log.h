// Reading the runner's log: which lines name a drawing, and what goes into
// the drawing list for each.
#pragma once

#include <istream>
#include <string_view>

#include "host/lists.h"
#include "host/text.h"

namespace isogen {

struct LogScan {
  // Full path the runner's DXF drawing gets: <drawings dir>/<base name>.dxf.
  ORNUnicodeString dxf_path;
  // DWG import switch: the drawing lines themselves are the drawing paths.
  bool take_lines = false;
};

// True when `line` names a drawing: its first token is not empty and ".DXF"
// (or, with `take_lines`, ".DWG") occurs after its first character.
bool IsDrawingLine(std::string_view line, bool take_lines);

// Appends one entry per drawing line of `log`; whole lines are read however
// long they are. Returns the number of entries appended.
int ScanRunnerLog(std::istream& log, const LogScan& scan, ORNListValORNUnicodeString& drawings);

}  // namespace isogen
