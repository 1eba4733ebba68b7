// RFC 4180 reader for the project's resource tables: quoted fields with
// embedded commas, quotes and line breaks; UTF-8 with optional BOM; LF, CRLF
// or CR alone (old spreadsheet exports). The reader itself is src/csv's.
#pragma once

#include <string_view>

#include "csv/csv_reader.h"

namespace filehost {

using csv::CsvProblem;
using csv::CsvResult;
using csv::CsvRow;

// Splits `text` into rows of cells, each exactly as stored (blanks kept, no
// padding of short rows). Empty lines are not rows.
CsvResult ParseCsv(std::string_view text);

}  // namespace filehost
