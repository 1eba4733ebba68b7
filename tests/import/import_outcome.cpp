/*
 * Turns an import report into short lines that tests can compare, and prints an outcome in a form
 * that can be pasted back into a table. Both line collectors share one filter, which picks the
 * report's lines by their heading and shortens the place they name. Added lines need a second
 * pass, because they may name a file other than the one passed in.
 */
#include "import_outcome.h"

#include <sstream>

namespace import_test {
namespace {

// `text` as a C++ string literal.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

namespace {

// The report's lines of `heading`, without `drop`, "first at FILE:N" written "line N".
std::vector<std::string> Lines(const std::string& report, const std::string& file, const std::string& heading,
                               const std::string& drop) {
  const std::string first_at = "; first at " + file + ":";
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 matches at the start of the line only.
    if (line.rfind(heading, 0) != 0 || line == heading + "nothing") continue;
    // This cuts by length alone, so `drop` must be empty or the start of `heading`.
    line.erase(0, drop.size());
    if (const auto at = line.rfind(first_at); at != std::string::npos) line.replace(at, first_at.size(), "; line ");
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> LostLines(const std::string& report, const std::string& file) {
  return Lines(report, file, "lost: ", "lost: ");
}

std::vector<std::string> ChangedLines(const std::string& report, const std::string& file) {
  std::vector<std::string> lines = Lines(report, file, "changed: ", "changed: ");
  // Lines that name `file` already read "; line N" here and are left alone by the replacement
  // below.
  for (std::string& line : Lines(report, file, "added: ", "")) {
    // The run's own file is named by its line alone.
    if (const auto at = line.rfind("; first at "); at != std::string::npos)
      line.replace(at, line.rfind(':') + 1 - at, "; run's line ");
    lines.push_back(line);
  }
  return lines;
}

std::string Render(const Outcome& outcome) {
  std::ostringstream out;
  out << "{" << outcome.exit_code << ",\n {";
  for (std::size_t i = 0; i < outcome.lost.size(); ++i) out << (i ? ",\n  " : "") << Literal(outcome.lost[i]);
  out << "},\n {";
  for (std::size_t i = 0; i < outcome.changed.size(); ++i) out << (i ? ",\n  " : "") << Literal(outcome.changed[i]);
  out << "},\n {";
  for (std::size_t i = 0; i < outcome.differs.size(); ++i) out << (i ? ",\n  " : "") << Literal(outcome.differs[i]);
  out << "}}";
  return out.str();
}

// The pointer points into `table`, so it is good only while the table lives unchanged.
const NotKept* Find(const std::vector<NotKept>& table, const std::string& name) {
  for (const NotKept& row : table)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace import_test
