/*
 * Parses a CSV table and keeps it in two parallel forms: trimmed cells for lookups, and text lines
 * for writing back. The cell rows hold front additions, then the original rows, then end
 * additions, and the text is joined in that same order. A change to rows or columns must therefore
 * touch both forms, or lookups and written text drift apart.
 */
#include "pcfimport/csv_table.h"

#include "csv/csv_reader.h"

namespace pcfimport {
namespace {

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::string Quoted(const std::string& cell) {
  // A cell such as a"b comes out as "a""b"; one without a comma, quote or line break stays bare.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

CsvTable::CsvTable(std::string name, const std::string& text) : name_(std::move(name)) {
  // A refused text leaves only the name set, so every column lookup answers -1.
  csv::CsvResult csv = csv::ParseCsv(text, /*with_spans=*/true);
  if (!csv.ok) return;
  for (std::size_t r = 0; r < csv.rows.size(); ++r) {
    std::string line = text.substr(csv.spans[r].begin, csv.spans[r].end - csv.spans[r].begin);
    std::vector<std::string>& cells = csv.rows[r];
    for (std::string& cell : cells) cell = Trim(cell);
    if (r == 0) {
      header_line_ = std::move(line);
      header_ = std::move(cells);
      continue;
    }
    // A line of blanks alone is no row.
    if (Trim(line).empty()) continue;
    // A line of bare commas is not blank and still counts as a row.
    lines_.push_back(std::move(line));
    rows_.push_back(std::move(cells));
  }
}

int CsvTable::Column(const std::string& header) const {
  for (std::size_t i = 0; i < header_.size(); ++i)
    if (header_[i] == header) return static_cast<int>(i);
  return -1;
}

std::string CsvTable::Cell(std::size_t row, int column) const {
  if (row >= rows_.size() || column < 0 || static_cast<std::size_t>(column) >= rows_[row].size()) return {};
  return rows_[row][static_cast<std::size_t>(column)];
}

void CsvTable::AddRow(const std::vector<std::pair<std::string, std::string>>& cells, bool first) {
  std::vector<std::string> row(header_.size());
  for (const auto& [column, value] : cells) {
    const int at = Column(column);
    // A name the header lacks is dropped; columns not named stay empty.
    if (at >= 0) row[static_cast<std::size_t>(at)] = value;
  }
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + Quoted(row[i]);
  if (first) {
    added_first_.push_back(line);
    // The line is already pushed, so the first front row goes to index 0 and the second to 1,
    // behind it.
    rows_.insert(rows_.begin() + static_cast<long>(added_first_.size() - 1), row);
  } else {
    added_last_.push_back(line);
    rows_.push_back(row);
  }
}

int CsvTable::AddColumn(const std::string& header) {
  header_line_ += (header_.empty() ? "" : ",") + Quoted(header);
  header_.push_back(header);
  for (auto& row : rows_) row.resize(header_.size());
  // One trailing comma adds the empty cell without requoting the original line.
  for (auto* lines : {&lines_, &added_first_, &added_last_})
    for (auto& line : *lines) line += ",";
  return static_cast<int>(header_.size() - 1);
}

std::string CsvTable::Text() const {
  std::string out = header_line_ + "\n";
  for (const auto& l : added_first_) out += l + "\n";
  for (const auto& l : lines_) out += l + "\n";
  for (const auto& l : added_last_) out += l + "\n";
  return out;
}

}  // namespace pcfimport
