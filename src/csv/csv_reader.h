// The one RFC 4180 reader of the project's tables: quoted fields with
// embedded commas, quotes and line breaks; UTF-8 with optional BOM; LF, CRLF
// or CR alone (old spreadsheet exports). std only, for the host and the import.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

using CsvRow = std::vector<std::string>;

// A problem in the text, at a 1-based physical line.
struct CsvProblem {
  int line = 0;
  std::string message;
};

// Where a row stands in the text: byte offsets, its final line break left out.
struct CsvSpan {
  std::size_t begin = 0, end = 0;
};

struct CsvResult {
  std::vector<CsvRow> rows;    // meaningful only when `ok`
  std::vector<int> lines;      // the physical line each row starts on
  std::vector<CsvSpan> spans;  // the text each row was read from, when asked for
  bool ok = false;
  CsvProblem problem;
};

// Splits `text` into rows of cells, each exactly as stored (blanks kept, no
// padding of short rows). Empty lines are not rows. `with_spans`: say where
// each row stands, for a reader that writes its rows back.
CsvResult ParseCsv(std::string_view text, bool with_spans = false);

}  // namespace csv
