// Reading resource tables from CSV text: the shared reader's.
#include "filehost/tables/csv_reader.h"

namespace filehost {

CsvResult ParseCsv(std::string_view text) { return csv::ParseCsv(text); }

}  // namespace filehost
