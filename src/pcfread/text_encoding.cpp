// UTF-8 checked by its byte patterns; Windows-1252 by its one table of
// 0x80 to 0x9F, the rest being Latin-1.
#include "pcfread/text_encoding.h"

#include <cstdint>

namespace pcfread {
namespace {

// 0x80 to 0x9F; 0 where Windows-1252 defines no character.
constexpr std::uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes at most three bytes, so c must not pass 0xFFFF; the 16-bit table and single bytes keep to
// that. 0x20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t n = 0;
    // least is the smallest code that needs this many bytes. C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    char32_t code = 0, least = 0;
    if ((c & 0xE0) == 0xC0) n = 1, code = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 2, code = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 3, code = c & 0x07, least = 0x10000;
    else return false;
    // The lead byte counts among those left, so n + 1 are needed. A text ending in E2 82 has two
    // left with n = 2 and is refused before p[i] could read past the end.
    if (static_cast<std::size_t>(end - p) <= n) return false;
    for (std::size_t i = 1; i <= n; ++i) {
      if (!Continues(p[i])) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += n + 1;
  }
  return true;
}

// Takes any bytes and cannot fail: ASCII passes unchanged, and 0xE9 becomes C3 A9.
void AppendWindows1252AsUtf8(std::string_view text, std::string& out) {
  for (const char ch : text) {
    // Without the cast a signed char from 0x80 up would be negative, missing the table's range and
    // widening to a huge code.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0) AppendUtf8(kHigh[c - 0x80], out);
    else AppendUtf8(c, out);
  }
}

}  // namespace pcfread
