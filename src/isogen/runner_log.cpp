// Drawing lines of the runner's log.
#include "isogen/runner_log.h"

#include <string>

namespace isogen {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool HasFirstToken(std::string_view line) {
  for (char c : line)
    if (!IsBlank(c)) return true;
  return false;
}

// A match at the very first character does not count.
bool FoundAfterFirst(std::string_view line, std::string_view part) {
  return line.size() > 1 && line.find(part, 1) != std::string_view::npos;
}

}  // namespace

bool IsDrawingLine(std::string_view line, bool take_lines) {
  if (!HasFirstToken(line)) return false;
  if (FoundAfterFirst(line, ".DXF")) return true;
  return take_lines && FoundAfterFirst(line, ".DWG");
}

int ScanRunnerLog(std::istream& log, const LogScan& scan, ORNListValORNUnicodeString& drawings) {
  int appended = 0;
  std::string line;
  while (std::getline(log, line)) {
    if (!IsDrawingLine(line, scan.take_lines)) continue;
    if (scan.take_lines) {
      // A log written with CR LF line ends must not leave the CR in a path.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      drawings.Append(ORNUnicodeString(line));
    } else {
      drawings.Append(scan.dxf_path);
    }
    ++appended;
  }
  return appended;
}

}  // namespace isogen
