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

std::vector<std::string> LostLines(const std::string& report, const std::string& file) {
  constexpr std::string_view kLost = "lost: ";
  const std::string first_at = "; first at " + file + ":";
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kLost, 0) != 0 || line == "lost: nothing") continue;
    line.erase(0, kLost.size());
    if (const auto at = line.rfind(first_at); at != std::string::npos) line.replace(at, first_at.size(), "; line ");
    lines.push_back(line);
  }
  return lines;
}

std::string Render(const Outcome& outcome) {
  std::ostringstream out;
  out << "{" << outcome.exit_code << ",\n {";
  for (std::size_t i = 0; i < outcome.lost.size(); ++i) out << (i ? ",\n  " : "") << Literal(outcome.lost[i]);
  out << "},\n {";
  for (std::size_t i = 0; i < outcome.differs.size(); ++i) out << (i ? ",\n  " : "") << Literal(outcome.differs[i]);
  out << "}}";
  return out.str();
}

const NotKept* Find(const std::vector<NotKept>& table, const std::string& name) {
  for (const NotKept& row : table)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace import_test
