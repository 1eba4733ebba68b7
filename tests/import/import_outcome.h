// What became of a PCF through import-pcf and a run of the project it wrote,
// held as the round trip tests' tables hold what they expect of a PCF whose
// records do not all come back.
#pragma once

#include <string>
#include <vector>

namespace import_test {

struct Outcome {
  int exit_code = -1;             // import-pcf's: 0 nothing lost, 1 the report names losses, 2 refused
  std::vector<std::string> lost;  // the report's "lost:" lines, "first at FILE:N" written "line N"
  std::vector<std::string> changed;  // its "changed:" and "added:" lines, alike
  // How the run's records differ from the PCF's (RecordDiff), or why there
  // are none to compare ("refused: ...", "the run writes no PCF: ..."); empty: the same.
  std::vector<std::string> differs;

  bool operator==(const Outcome&) const = default;
};

// The report's "lost:" lines of `file`, without "lost: " and with "; first at
// FILE:N" written "; line N"; none for "lost: nothing".
std::vector<std::string> LostLines(const std::string& report, const std::string& file);
// Its "changed:" and "added:" lines the same way, "added: " kept; none for "changed: nothing".
std::vector<std::string> ChangedLines(const std::string& report, const std::string& file);

// The outcome as C++ of a table row, for a failure message to show.
std::string Render(const Outcome& outcome);

// A PCF whose records do not all come back, as import-pcf keeps it today.
struct NotKept {
  const char* name;  // the fixture's path, or the golden's name
  Outcome outcome;
  // Records go that the report does not name: a known loss of today's import.
  bool silent;
  const char* why;
};

// The row of `name`, or null.
const NotKept* Find(const std::vector<NotKept>& table, const std::string& name);

}  // namespace import_test
