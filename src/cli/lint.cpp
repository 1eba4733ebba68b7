// pcfgen lint: every problem of PCF files, one line each, for people and
// scripts alike.
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>

#include "cli/commands.h"
#include "pcfread/pcf_connect.h"
#include "pcfread/pcf_lint.h"

namespace pcfgen::cli {

// Checks a list of PCF files one after another, printing the findings of each and then one summary
// line over them all. The options bound here are validated while the command line is parsed, then
// copied into the linter's own options by RunLint. A file that cannot be read does not stop the
// loop; it is counted, and the exit code is decided from the totals at the end.
void AddLintOptions(CLI::App& cmd, LintOptions& options) {
  cmd.add_option("FILE", options.files, "PCF files to check")->required();
  cmd.add_option("--tolerance", options.tolerance,
                 "How far apart the ends of consecutive components may be and still meet, in each file's "
                 "UNITS-CO-ORDS (default: 1 mm, that is 1 in MM, 0.0394 in INCH)")
      ->check(CLI::Validator(
          [](std::string& text) {
            // NaN would let every pair of ends pass.
            double value = 0;
            // An empty string tells CLI11 the value is accepted; other text is its error message.
            // The conversion runs first because the later tests read `value`: "abc" fails there,
            // "inf" at isfinite, "-1" at the sign, while "0" passes.
            return CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value >= 0
                       ? std::string()
                       : "the tolerance is a number of 0 or more, not " + text;
          },
          "FLOAT:NONNEGATIVE"));
  cmd.add_flag("--strict", options.strict,
               "Check a PCF as pcfgen writes it: every note (a record not read, a header line at the margin, "
               "text read as Windows-1252, ...) is a problem");
  cmd.footer(
      "Prints FILE:LINE: MESSAGE for every problem and FILE:LINE: note: MESSAGE for every note, then a summary "
      "line. Consecutive components of a pipeline must meet within the tolerance or be joined to those before "
      "them through the rest of the pipeline.\n"
      "Exit codes: 0 no problems (notes aside), 1 problems, 2 a file that cannot be read as a PCF, or bad usage. "
      "Every check: docs/lint.md.");
}

int RunLint(const LintOptions& options) {
  pcfread::LintOptions lint;
  lint.tolerance = options.tolerance;
  lint.strict = options.strict;
  std::size_t problems = 0, notes = 0, unreadable = 0, failing = 0;
  for (const std::string& file : options.files) {
    const pcfread::LintReport report = pcfread::LintPcfFile(file, lint);
    // A file of a million faults says enough with its first thousand.
    constexpr std::size_t kShown = 1000;
    // The cap limits the printing, not the totals, which come from the report. With 1200 findings,
    // 1000 are printed and the next line says "and 200 more"; with exactly 1000 that line is left
    // out.
    for (std::size_t i = 0; i < report.findings.size() && i < kShown; ++i)
      std::cout << report.findings[i].Render() << '\n';
    if (report.findings.size() > kShown)
      std::cout << file << ": and " << report.findings.size() - kShown << " more\n";
    // Notes are added for unreadable files too, whereas problems count only from files that could
    // be read.
    notes += report.Notes();
    if (!report.readable)
      ++unreadable;
    else if (const std::size_t n = report.Problems(); n > 0)
      ++failing, problems += n;
  }
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // With no tolerance given, the summary names the default in millimetres; a given one is in each
  // file's own co-ordinate units, so it is printed without naming a unit.
  std::cout << "pcfgen lint: " << count(options.files.size(), "file", "files") << ", "
            << count(problems, "problem", "problems") << " in " << count(failing, "file", "files") << ", "
            << (notes > 0 ? count(notes, "note", "notes") + ", " : std::string()) << unreadable
            << " unreadable; ends meet within "
            << (options.tolerance ? pcfread::FormatLength(*options.tolerance) + " co-ordinate units"
                                  : pcfread::FormatLength(pcfread::kDefaultToleranceMm) + " mm")
            << '\n';
  // An unreadable file outranks problems: one unreadable file beside five problems gives
  // kExitBadInput, not kExitRunFailed. Notes alone leave the code at kExitOk.
  if (unreadable > 0) return kExitBadInput;
  return problems > 0 ? kExitRunFailed : kExitOk;
}

}  // namespace pcfgen::cli
