// A run's error log read for the report by its layout alone: the block
// headings "[heading]" with the lines under them, and the summaries
// "[message For : subject]". The report needs no catalog to group them.
#pragma once

#include <string>
#include <vector>

namespace report {

struct LogEntry {
  std::string heading;  // the block's heading, or the summary's message
  std::string text;     // the line under the heading, or the summary's subject
  int line = 0;         // in the log
};

// The entries of `text` in log order; the log's own first lines (before any
// heading) are no entries.
std::vector<LogEntry> ReadLogEntries(const std::string& text);

}  // namespace report
