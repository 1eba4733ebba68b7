// The lint reads on past each problem, so that one run names them all.
#include "pcfread/pcf_lint.h"

#include <algorithm>

#include "pcfread/input_file.h"
#include "pcfread/pcf_check.h"
#include "pcfread/pcf_connect.h"
#include "pcfread/pcf_units.h"

namespace pcfread {
namespace {

// The single finding says why nothing else was checked; a report built here skips the strict pass
// and the sort.
LintReport Unreadable(PcfError why) {
  LintReport report;
  report.readable = false;
  report.findings.push_back(std::move(why));
  return report;
}

void Append(std::vector<PcfError>& to, std::vector<PcfError> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

std::size_t Count(const std::vector<PcfError>& findings, Severity severity) {
  return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(),
                                                [&](const PcfError& e) { return e.severity == severity; }));
}

}  // namespace

std::size_t LintReport::Problems() const { return Count(findings, Severity::Problem); }
std::size_t LintReport::Notes() const { return Count(findings, Severity::Note); }

LintReport LintPcfText(const std::string& text, const std::string& file, const LintOptions& options) {
  PcfReading reading = ReadPcfKeepingOn(text, file);
  // Reading stops early only at the record limit, and that problem is the last one kept, so back()
  // exists and names it.
  if (reading.stopped) return Unreadable(reading.problems.back());
  // Must come before the problems are moved out below: NoPcf may return the first of them as the
  // reason.
  if (auto no = NoPcf(text, reading, file)) return Unreadable(std::move(*no));
  LintReport report;
  report.findings = std::move(reading.problems);
  Append(report.findings, std::move(reading.doc.notes));
  Append(report.findings, CheckPcfRecords(text, reading.doc, file, reading.damaged));
  Append(report.findings, CheckPcfUnits(reading.doc, file, reading.damaged));
  const std::string& coords = reading.doc.coords_unit;
  const auto mm = MillimetresPerUnit("UNITS-CO-ORDS", coords);
  // A given tolerance is already in file units; the default is divided by the millimetres per
  // unit, so INCH gives 1 / 25.4 = 0.0394. With no known unit it is 1 co-ordinate unit.
  const double tolerance = options.tolerance ? *options.tolerance : kDefaultToleranceMm / mm.value_or(1.0);
  Append(report.findings,
         CheckEndsMeet(reading.doc, file, tolerance, mm ? coords : "co-ordinate units", reading.damaged));
  // Stable, so findings on the same line stay in the order appended: reading, record checks,
  // units, ends.
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const PcfError& a, const PcfError& b) { return a.line < b.line; });
  // Done last, so that notes from every check are raised; Notes() then counts 0.
  if (options.strict)
    for (PcfError& e : report.findings) e.severity = Severity::Problem;
  return report;
}

LintReport LintPcfFile(const std::string& path, const LintOptions& options) {
  std::string text, problem;
  if (!ReadInputFile(path, "the PCF file", kPcfLimitMb, text, problem)) return Unreadable({path, 0, problem});
  return LintPcfText(text, path, options);
}

}  // namespace pcfread
