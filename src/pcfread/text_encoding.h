// The encoding of a PCF's text: UTF-8, or, from older writers, Windows-1252
// (Latin-1 with the printable characters of 0x80 to 0x9F), which the reader
// keeps by re-encoding it.
#pragma once

#include <string>
#include <string_view>

namespace pcfread {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool IsUtf8(std::string_view text);

// `text` read as Windows-1252, appended to `out` as UTF-8; the five bytes
// Windows-1252 leaves undefined become the C1 controls of the same number.
void AppendWindows1252AsUtf8(std::string_view text, std::string& out);

}  // namespace pcfread
