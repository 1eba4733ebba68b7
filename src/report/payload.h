// The page's heavy data (the PCF's text and the sheets) packed small: gzip,
// then base64, which the browser unpacks with its own DecompressionStream.
#pragma once

#include <string>
#include <string_view>

namespace report {

// `text` gzip-compressed; empty when zlib fails (out of memory).
std::string Gzip(std::string_view text);

std::string Base64(std::string_view bytes);

}  // namespace report
