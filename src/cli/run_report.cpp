// The report of a generate run: its outcome as the command words it, the
// PCF and the error log; the pages come from src/report.
#include "cli/run_report.h"

#include <iostream>

#include "cli/outcome.h"
#include "cli/run_counts.h"
#include "cli/worker_pool.h"
#include "pcfread/input_file.h"
#include "report/report.h"

namespace pcfgen::cli {

namespace fs = std::filesystem;

// Used for the run report and the index page alike, so both carry the same name and version.
std::string ReportGenerator() { return std::string("pcfgen ") + PCFGEN_VERSION; }

fs::path WriteRunReport(const fs::path& pcf, const std::string& log, HRESULT hr, const ORNUnicodeString& key,
                        const std::string& what_failed, const RunCounts* counts) {
  report::ReportInput input;
  input.pcf_path = pcf.string();
  std::string problem;
  const fs::path path = report::ReportPathFor(input.pcf_path);
  // The PCF is required: if it cannot be read, no page is written and the empty path tells the
  // caller so.
  if (!pcfread::ReadInputFile(input.pcf_path, "the PCF file", kReportPcfLimitMb, input.pcf_text, problem)) {
    std::cerr << "report: " << input.pcf_path << ' ' << problem << '\n';
    return {};
  }
  // The error log is optional. If it cannot be read, log_path stays unset, `problem` is not
  // printed and the report is still written.
  if (!log.empty() && pcfread::ReadInputFile(log, "the error log", kReportPcfLimitMb, input.log_text, problem))
    input.log_path = log;
  // The summary has three forms: success, with the counts line when there are counts; failure
  // without an error key, which names the result code and `what_failed`; and failure with a key,
  // where the key's description takes the place of both.
  report::RunOutcome outcome;
  outcome.succeeded = SUCCEEDED(hr);
  // Worded as the command's own last line (RunReport::Outcome).
  if (outcome.succeeded) outcome.summary = "the run succeeded" + (counts ? ": " + DescribeCounts(*counts) : "");
  else if (key.IsEmpty()) outcome.summary = "generation failed (" + std::string(ResultName(hr)) + "): " + what_failed;
  else outcome.summary = "generation failed: " + DescribeErrorKey(key);
  // A successful run can still carry a key other than the plain success one; it is kept apart from
  // the summary. A failed run's key is already in its summary.
  if (outcome.succeeded && !key.IsEmpty() && key.Utf8() != "SuccessMessage") outcome.key = DescribeErrorKey(key);
  input.run = outcome;
  input.generator = ReportGenerator();
  std::string error;
  if (!report::WriteReportFile(input, path.string(), error)) {
    std::cerr << "report: " << error << '\n';
    return {};
  }
  return path;
}

void WriteEachPipelineIndex(const fs::path& out, const std::vector<PipelineTask>& tasks,
                            const std::vector<PipelineResult>& results) {
  std::vector<report::IndexEntry> entries;
  // Tasks and results are matched by position, so results[i] must belong to tasks[i]; the loop
  // stops at the shorter list.
  for (std::size_t i = 0; i < tasks.size() && i < results.size(); ++i) {
    report::IndexEntry e;
    e.pipeline = tasks[i].id;
    e.succeeded = results[i].state == PipelineResult::State::Ok;
    e.key = results[i].key;
    if (results[i].counted) e.counts = results[i].counts;
    if (!results[i].pcf.empty()) {
      const fs::path pcf(results[i].pcf);
      // Links are relative to the folder of the index, so the folder can be moved as a whole. This
      // works on the path text alone: with `out` as "out", "out/a/x.pcf" becomes "a/x.pcf".
      e.pcf = pcf.lexically_relative(out).string();
      std::error_code ec;
      const fs::path page = report::ReportPathFor(results[i].pcf);
      // Linked only if the page exists, since a pipeline can have a PCF and no report. The
      // error_code overload makes a failed check count as no page instead of throwing.
      if (fs::is_regular_file(page, ec)) e.report = page.lexically_relative(out).string();
    }
    entries.push_back(std::move(e));
  }
  const fs::path index = out / "index.html";
  std::string error;
  if (!report::WriteIndexFile(entries, "pcfgen generate --each-pipeline: " + out.filename().string(),
                              ReportGenerator(), index.string(), error)) {
    // A missing index is only reported on standard error; the caller gets no sign of it.
    std::cerr << "index: (none written: " << error << ")\n";
    return;
  }
  std::cout << "index: " << index.string() << '\n';
}

}  // namespace pcfgen::cli
