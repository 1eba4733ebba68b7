// pcfgen report: the HTML report of any PCF (read as it is, problems and
// all), and the one a generate run writes beside its PCF.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/output_check.h"
#include "cli/run_report.h"
#include "pcfread/input_file.h"
#include "report/report.h"

namespace pcfgen::cli {

namespace {
constexpr std::size_t kLogLimitMb = 256;
}  // namespace

void AddReportOptions(CLI::App& cmd, ReportOptions& options) {
  cmd.add_option("FILE", options.pcf, "PCF file to report on, any writer's")->required();
  cmd.add_option("--log", options.log, "The error log of the run that wrote it, whose entries the report lists");
  cmd.add_option("-o,--output", options.output, "HTML file to write (default: the PCF's name with .html, beside it)");
  cmd.footer("One HTML file that opens from disk in a browser, without network: the problems by kind, a 3D view, "
             "the sketch sheets, the bill of materials and the cut list.\n"
             "Exit codes: 0 written, 2 a file that cannot be read (or is no PCF: binary, no record), or the report that "
             "cannot be written.");
}

int RunReportCommand(const ReportOptions& options) {
  report::ReportInput input;
  input.pcf_path = options.pcf;
  std::string problem;
  if (!pcfread::ReadInputFile(options.pcf, "the PCF file", kReportPcfLimitMb, input.pcf_text, problem)) {
    std::cerr << options.pcf << ": " << problem << '\n';
    return kExitBadInput;
  }
  if (!options.log.empty()) {
    input.log_path = options.log;
    if (!pcfread::ReadInputFile(options.log, "the error log", kLogLimitMb, input.log_text, problem)) {
      std::cerr << options.log << ": " << problem << '\n';
      return kExitBadInput;
    }
  }
  input.generator = ReportGenerator();
  const std::string output = options.output.empty() ? report::ReportPathFor(options.pcf) : options.output;
  OutputCheck outputs{std::filesystem::path(options.pcf)};
  if (!options.log.empty()) outputs.Input(options.log, "the error log read");
  if (!outputs.Allow("--output", output)) return kExitBadInput;
  std::string error;
  if (!report::WriteReportFile(input, output, error)) {
    std::cerr << error << '\n';
    return kExitBadInput;
  }
  std::cout << "report: " << output << '\n';
  return kExitOk;
}

}  // namespace pcfgen::cli
