// libFuzzer target: CSV text through the table reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filehost/tables/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const filehost::CsvResult r = filehost::ParseCsv(std::string_view(reinterpret_cast<const char*>(data), size));
  if (r.ok && r.rows.size() != r.lines.size()) __builtin_trap();
  // Lines only grow: a row never starts before the one above it.
  for (std::size_t i = 1; r.ok && i < r.lines.size(); ++i)
    if (r.lines[i] <= r.lines[i - 1]) __builtin_trap();
  return 0;
}
