// HTML and JSON escaping and locale-free numbers for the report.
#include "report/html.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace report {

// Turns text and numbers into pieces that can go straight into the page, with an escape for each
// place they land: markup, JSON, or the inside of a script or style element. The functions share
// no state and work byte by byte, so UTF-8 sequences pass through unchanged. Html and Json are to
// be applied once, since a second pass would escape the first one's output.
std::string Html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Json(std::string_view text, bool in_script) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    // Unsigned, so that where char is signed a UTF-8 byte such as 0xE2 is not taken for a control
    // character below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c == '<' && in_script) {
          out += "\\u003c";
        } else if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string InlineCode(std::string_view code) {
  const auto closes = [&](std::size_t at, std::string_view tag) {
    if (code.size() - at < tag.size()) return false;
    // Bit 0x20 turns capitals into small letters, so SCRIPT is found too; `tag` itself must be in
    // small letters.
    for (std::size_t i = 0; i < tag.size(); ++i)
      if ((code[at + i] | 0x20) != tag[i]) return false;
    return true;
  };
  std::string out;
  out.reserve(code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    out += code[i];
    // "<\/script" reads as "</script" in a JavaScript string or comment,
    // the only places such text can stand in a script.
    if (code[i] == '<' && i + 1 < code.size() && code[i + 1] == '/' &&
        (closes(i + 2, "script") || closes(i + 2, "style")))
      out += '\\';
  }
  return out;
}

std::string Number(double value, int decimals) {
  // to_chars would write "inf" or "nan", which are no JSON numbers.
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string s(buffer, result.ptr);
  // Only zeros after a point may go: 2.500 becomes 2.5 and 3.000 becomes 3, but 100 stays 100.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.001 at two decimals arrives here as "-0".
  if (s == "-0") s = "0";
  return s;
}

}  // namespace report
