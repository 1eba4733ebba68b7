// A resource table as the import reads and extends it: a view on the CSV
// reader's rows (cells trimmed), and the rows the import adds, written back
// in the table's own CSV layout. The original rows are kept as they were
// written.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pcfimport {

class CsvTable {
 public:
  CsvTable() = default;
  // `text` is a built-in table; one the CSV reader refuses gives an empty table.
  CsvTable(std::string name, const std::string& text);

  const std::string& Name() const { return name_; }
  // Column index of `header` (exact, trimmed), -1 when absent.
  int Column(const std::string& header) const;
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
  // The cell, trimmed; empty when the row is short or the column absent.
  std::string Cell(std::size_t row, int column) const;

  // A new row from column name -> value; `first` puts it before the
  // original rows (where a lookup that takes the first match finds it).
  void AddRow(const std::vector<std::pair<std::string, std::string>>& cells, bool first = false);
  int AddedRows() const { return static_cast<int>(added_first_.size() + added_last_.size()); }
  // A column at the end, empty in every row so far; its index.
  int AddColumn(const std::string& header);

  std::string Text() const;

 private:
  std::string name_;
  std::string header_line_;
  std::vector<std::string> header_;
  std::vector<std::string> lines_;  // original rows, as written (a quoted line break kept)
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::string> added_first_, added_last_;
};

}  // namespace pcfimport
