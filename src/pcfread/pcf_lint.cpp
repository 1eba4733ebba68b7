// The lint reads on past each problem, so that one run names them all.
#include "pcfread/pcf_lint.h"

#include <algorithm>

#include "pcfread/input_file.h"
#include "pcfread/pcf_check.h"
#include "pcfread/pcf_connect.h"
#include "pcfread/pcf_units.h"

namespace pcfread {
namespace {

LintReport Unreadable(const std::string& file, int line, std::string message) {
  LintReport report;
  report.readable = false;
  report.problems.push_back({file, line, std::move(message)});
  return report;
}

void Append(std::vector<PcfError>& to, std::vector<PcfError> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

LintReport LintPcfText(const std::string& text, const std::string& file, const LintOptions& options) {
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'));
    return Unreadable(file, line, "a NUL byte: a binary file, not a PCF");
  }
  PcfReading reading = ReadPcfKeepingOn(text, file);
  if (reading.doc.records.size() == reading.unknown) {
    const bool blank = text.find_first_not_of(" \r\n") == std::string::npos;
    return Unreadable(
        file, 0, blank ? "the PCF file is empty (no records)" : "no PCF records: no line begins with a PCF keyword");
  }
  LintReport report;
  report.problems = std::move(reading.problems);
  Append(report.problems, CheckPcfRecords(text, reading.doc, file, reading.damaged));
  Append(report.problems, CheckPcfUnits(reading.doc, file, reading.damaged));
  const std::string& coords = reading.doc.coords_unit;
  const auto mm = MillimetresPerUnit("UNITS-CO-ORDS", coords);
  const double tolerance = options.tolerance ? *options.tolerance : kDefaultToleranceMm / mm.value_or(1.0);
  Append(report.problems,
         CheckEndsMeet(reading.doc, file, tolerance, mm ? coords : "co-ordinate units", reading.damaged));
  std::stable_sort(report.problems.begin(), report.problems.end(),
                   [](const PcfError& a, const PcfError& b) { return a.line < b.line; });
  return report;
}

LintReport LintPcfFile(const std::string& path, const LintOptions& options) {
  std::string text, problem;
  if (!ReadInputFile(path, "the PCF file", kPcfLimitMb, text, problem)) return Unreadable(path, 0, problem);
  return LintPcfText(text, path, options);
}

}  // namespace pcfread
