// The HTML report a generate run writes beside its PCF, and the index page
// of --each-pipeline (the pages themselves: src/report).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "host/result.h"
#include "host/text.h"

namespace pcfgen::cli {

struct PipelineTask;
struct PipelineResult;
struct RunCounts;

// A page draws every record of its PCF: past this the browser is the limit,
// so the readers' larger bound is not the pages'.
inline constexpr std::size_t kReportPcfLimitMb = 256;

// "pcfgen 0.1.0", as the pages name their maker.
std::string ReportGenerator();

// Writes "<PCF name>.html" beside `pcf` with the run's outcome, its counts
// (when the run wrote its error log) and the entries of the log (`log`).
// The report's path; empty, with why on standard error, when none was written.
std::filesystem::path WriteRunReport(const std::filesystem::path& pcf, const std::string& log, HRESULT hr,
                                     const ORNUnicodeString& key, const std::string& what_failed,
                                     const RunCounts* counts);

// `out`/index.html: each pipeline of the run with its outcome and a link to
// its report; prints "index: PATH".
void WriteEachPipelineIndex(const std::filesystem::path& out, const std::vector<PipelineTask>& tasks,
                            const std::vector<PipelineResult>& results);

}  // namespace pcfgen::cli
