// How a run went, counted: the components it was handed, those it left out
// or wrote only in part (from its error log), and the log's entries by kind.
#pragma once

#include <cstddef>
#include <string>

#include "filehost/check/run_log.h"
#include "host/lists.h"

namespace filehost {
class Session;
}

namespace pcfgen::cli {

struct RunCounts {
  std::size_t selected = 0;  // the objects the generator keeps (route-only ones are no part of a PCF)
  filehost::RunLog log;

  std::size_t Written() const;
  std::size_t Entries() const { return log.entries.size(); }
};

// The objects of `selection` the generator keeps, as SetInputObjects filters them.
std::size_t SelectedComponents(const ORNListValORNBaseUnknown_var& selection);

// Counts for `selected` objects from the error log at `log`; an unreadable
// log counts no entries.
RunCounts CountRun(const filehost::Session& session, std::size_t selected, const std::string& log);

// "61 of 62 components written, 1 left out (RED-1001-01); 26 log entries
// (25 no bolt set, 1 not written), see the error log".
std::string DescribeCounts(const RunCounts& counts);

// The counts as the members of a JSON object (no braces): "components" and "log_entries".
std::string CountsJson(const RunCounts& counts);

// A JSON string literal of `text`.
std::string JsonString(const std::string& text);

}  // namespace pcfgen::cli
