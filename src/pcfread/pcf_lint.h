// pcfgen lint: every problem of a PCF file, each with its line, from the
// strict checks, the unit checks and the check that ends meet.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"

namespace pcfread {

// Ends meet within 1 mm unless told otherwise: 1 in a file in MM, 0.0394
// in one in INCH.
inline constexpr double kDefaultToleranceMm = 1.0;

struct LintOptions {
  std::optional<double> tolerance;  // in each file's co-ordinate units
  // For checking pcfgen's own writers: every note is a problem.
  bool strict = false;
};

struct LintReport {
  // False when the file could not be read as a PCF at all (missing, not a
  // regular file, too large, binary, no records); `findings` then holds why.
  bool readable = true;
  std::vector<PcfError> findings;  // problems and notes, in line order
  std::size_t Problems() const;
  std::size_t Notes() const;
};

LintReport LintPcfText(const std::string& text, const std::string& file, const LintOptions& options);
LintReport LintPcfFile(const std::string& path, const LintOptions& options);

}  // namespace pcfread
