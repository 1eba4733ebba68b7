// Reading tables from CSV text.
#include "csv/csv_reader.h"

#include <cstddef>

namespace csv {
namespace {

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF included), or npos.
std::size_t FirstInvalidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (i + need >= s.size()) return i;
    for (std::size_t k = 1; k <= need; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      const unsigned min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
      if (b < min || b > max) return i;
    }
    i += need + 1;
  }
  return std::string_view::npos;
}

// Length of the line break at `i`: 2 for CR LF, 1 for LF or a CR alone, else 0.
std::size_t BreakAt(std::string_view s, std::size_t i) {
  if (s[i] == '\n') return 1;
  if (s[i] != '\r') return 0;
  return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
}

int LineAt(std::string_view s, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < s.size(); ++i)
    if (const std::size_t b = BreakAt(s, i); b > 0) {
      ++line;
      i += b - 1;
    }
  return line;
}

CsvResult Fail(int line, std::string message) {
  CsvResult r;
  r.problem = {line, std::move(message)};
  return r;
}

}  // namespace

CsvResult ParseCsv(std::string_view text, bool with_spans) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::string_view s = text;
  const std::size_t skipped = s.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  s.remove_prefix(skipped);

  if (const std::size_t bad = FirstInvalidUtf8(s); bad != std::string_view::npos)
    return Fail(LineAt(s, bad), "invalid UTF-8 byte sequence");

  CsvResult result;
  CsvRow row;
  std::string cell;
  bool row_has_content = false;  // a line with no characters at all is not a row
  int line = 1;
  int row_line = 1;
  std::size_t row_begin = 0;
  std::size_t i = 0;

  auto end_cell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
  };
  auto end_row = [&] {
    if (row_has_content) {
      end_cell();
      result.rows.push_back(std::move(row));
      result.lines.push_back(row_line);
      if (with_spans) result.spans.push_back({skipped + row_begin, skipped + i});
    }
    row.clear();
    cell.clear();
    row_has_content = false;
  };

  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' && cell.empty() && (row.empty() ? !row_has_content : s[i - 1] == ',')) {
      // A quoted cell runs to the quote that is not doubled.
      const int opened_at = line;
      row_has_content = true;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        const char q = s[i];
        if (q == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (const std::size_t b = BreakAt(s, i); b > 0) {
          ++line;
          cell.append(s.substr(i, b));
          i += b;
          continue;
        }
        cell += q;
        ++i;
      }
      if (!closed) return Fail(opened_at, "unterminated quoted cell");
      const bool at_end = i == s.size() || s[i] == ',' || BreakAt(s, i) > 0;
      if (!at_end) return Fail(line, "unexpected text after the closing quote of a cell");
      continue;
    }
    if (c == ',') {
      row_has_content = true;
      end_cell();
      ++i;
      continue;
    }
    if (const std::size_t b = BreakAt(s, i); b > 0) {
      end_row();
      i += b;
      row_line = ++line;
      row_begin = i;
      continue;
    }
    row_has_content = true;
    cell += c;
    ++i;
  }
  end_row();
  result.ok = true;
  return result;
}

}  // namespace csv
