// The run report: one HTML file a person opens in the browser, from a
// file:// URL and without network, with the outcome, the problems, a 3D view
// of the records, the sketch sheets, the bill of materials and the cut list
// of one PCF, any writer's.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

// How the run that wrote the PCF went, as the command printed it.
struct RunOutcome {
  bool succeeded = true;
  std::string summary;  // "the run succeeded: ..." or "generation failed: ..."
  std::string key;      // "KEY: catalog text" when the run gave one
};

struct ReportInput {
  std::string pcf_path;  // shown as it is given
  std::string pcf_text;
  std::string log_path;  // the error log; empty when there is none
  std::string log_text;
  std::optional<RunOutcome> run;  // empty for a PCF the report reads on its own
  std::string generator = "pcfgen";  // "pcfgen 0.1.0", in the page's footer
  std::string sheet_size = "A3";
};

// The page; a text that is no PCF at all (binary, no record) gets one that
// says so, and `error` says why ("FILE:LINE: message").
std::string ReportHtml(const ReportInput& input);
std::string ReportHtml(const ReportInput& input, std::string& error);

// The page written to `path` (as PATH.part, renamed when whole); false
// with `error` when it cannot be, or when the text is no PCF.
bool WriteReportFile(const ReportInput& input, const std::string& path, std::string& error);

// "<PCF name>.html" beside the PCF.
std::string ReportPathFor(const std::string& pcf_path);

// One pipeline of `generate --each-pipeline`, as its index page lists it.
struct IndexEntry {
  std::string pipeline;
  bool succeeded = false;
  std::string key;     // the error key; empty when none
  std::string counts;  // "5 of 5 components written; 3 log entries ..."; empty when not counted
  std::string report;  // its report, relative to the index page; empty when none was written
  std::string pcf;     // its PCF, relative to the index page; empty when none
};

// The index page of a --each-pipeline run.
std::string IndexHtml(const std::vector<IndexEntry>& entries, const std::string& title, const std::string& generator);
bool WriteIndexFile(const std::vector<IndexEntry>& entries, const std::string& title, const std::string& generator,
                    const std::string& path, std::string& error);

}  // namespace report
