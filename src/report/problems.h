// The problems a report lists, grouped by kind, each with the components it
// is about and the fix: the PCF's own (the lint checks) and the run's error
// log entries.
#pragma once

#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"
#include "report/error_log.h"
#include "report/pcf_facts.h"

namespace report {

struct ProblemItem {
  std::string text;
  int line = 0;        // in the PCF, or in the log for a log entry
  int component = -1;  // into PcfFacts::components; -1 when it is about none
  std::size_t count = 1;  // log entries of the same text about no component are one item
};

struct ProblemGroup {
  bool from_log = false;
  bool notes = false;  // the lint's notes: how the file was read, nothing asked of its writer
  std::string kind;
  std::string fix;
  std::vector<ProblemItem> items;
};

// The lint's findings of the PCF, by the kinds docs/lint.md lists, in the
// order of their first line; its notes in groups of their own.
std::vector<ProblemGroup> GroupPcfProblems(const std::vector<pcfread::PcfError>& findings, const PcfFacts& facts);

// The log's entries by heading, in the order of their first entry; an entry
// that begins with a component's id is about that component, and entries of
// the same text about none are counted as one (a log has hundreds).
std::vector<ProblemGroup> GroupLogEntries(const std::vector<LogEntry>& entries, const PcfFacts& facts);

}  // namespace report
