// The error log's layout as the run writes it (output/error_log.cpp).
#include "report/error_log.h"

#include <algorithm>
#include <string_view>

namespace report {
namespace {

// Walks the log once and turns a line into at most one entry. A bracketed line is either a
// summary, complete in itself, or a heading under which the plain lines after it are filed. Only
// the heading and the in-block flag carry over between lines.
constexpr std::string_view kSummaryJoin = " For : ";

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<LogEntry> ReadLogEntries(const std::string& text) {
  std::vector<LogEntry> out;
  std::string heading;
  bool in_block = false;
  std::size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = TrimEnd(std::string_view(text).substr(at, end - at));
    // Without a further newline this lands past text.size(), which ends the loop.
    at = end + 1;
    if (line.empty()) continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view inner = line.substr(1, line.size() - 2);
      const std::size_t join = inner.find(kSummaryJoin);
      if (join != std::string_view::npos) {
        out.push_back({std::string(inner.substr(0, join)), std::string(inner.substr(join + kSummaryJoin.size())), number});
        // A summary closes the block before it: plain lines after it are dropped until the next
        // heading.
        in_block = false;
      } else {
        heading = std::string(inner);
        in_block = true;
      }
      continue;
    }
    if (in_block) out.push_back({heading, std::string(line), number});
  }
  return out;
}

}  // namespace report
