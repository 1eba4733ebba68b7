// The resource tables the module reads, as descriptors: name, what needs
// the table, and its columns. `pcfgen check` and `pcfgen init` follow them;
// docs/tables.md says the same for people.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace filehost {

struct Table;

// Who cannot do without a table: every run, the component records, or nobody.
enum class TableNeed { Run, Records, Optional };

// How the module finds a table's columns.
enum class ColumnLookup {
  Named,         // by exact header text; other columns are ignored
  NamedOrFree,   // one named column, every other column is an attribute
  Positional,    // by position, every row examined
};

struct ColumnSpec {
  std::vector<std::string> names;  // any one of them names the column
  bool required = false;
  bool contains = false;  // a header cell holding the name anywhere counts
};

struct TableSpec {
  std::string name;
  TableNeed need = TableNeed::Optional;
  std::string purpose;  // what the table gives the PCF, for messages
  ColumnLookup lookup = ColumnLookup::Named;
  std::vector<ColumnSpec> columns;
};

// The eleven tables, in the order docs/tables.md lists them.
const std::vector<TableSpec>& KnownTables();
const TableSpec* FindTableSpec(std::string_view name);

// The 1-based column a header gives `column` (the rightmost match, as the
// module takes it), 0 when absent.
int FindColumn(const Table& table, const ColumnSpec& column);

// A cell as the module reads it: blanks at both ends removed; empty for a
// cell the row does not have.
std::string_view TrimmedCell(const Table& table, std::size_t row, int column);

}  // namespace filehost
