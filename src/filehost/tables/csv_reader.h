// RFC 4180 reader for the project's resource tables: quoted fields with
// embedded commas, quotes and line breaks; UTF-8 with optional BOM; LF, CRLF
// or CR alone (old spreadsheet exports).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace filehost {

using CsvRow = std::vector<std::string>;

// A problem in the text, at a 1-based physical line.
struct CsvProblem {
  int line = 0;
  std::string message;
};

struct CsvResult {
  std::vector<CsvRow> rows;  // meaningful only when `ok`
  std::vector<int> lines;    // the physical line each row starts on
  bool ok = false;
  CsvProblem problem;
};

// Splits `text` into rows of cells, each exactly as stored (blanks kept, no
// padding of short rows). Empty lines are not rows.
CsvResult ParseCsv(std::string_view text);

}  // namespace filehost
