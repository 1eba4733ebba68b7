// UTF-8 checks and decoding shared by the project loaders and the 8-bit
// text conversion.
#pragma once

#include <cstddef>
#include <string_view>

namespace filehost {

// Decodes the code point at `pos` and advances `pos` past it. An invalid,
// overlong or truncated sequence (or a surrogate) yields -1 and skips one byte.
long DecodeUtf8(std::string_view text, std::size_t& pos);

// 1-based line of the first invalid UTF-8 sequence, or 0 when the text is valid.
int FirstInvalidUtf8Line(std::string_view text);

}  // namespace filehost
