// Text into HTML and JSON: the one escaping of everything the report
// writes, whatever the PCF or the log holds.
#pragma once

#include <string>
#include <string_view>

namespace report {

// `text` as HTML character data or a quoted attribute value.
std::string Html(std::string_view text);

// `text` as a JSON string literal, quotes included, safe inside a <script>
// element ("<" written as \u003c, so no "</script" can close it) unless
// `in_script` is false (JSON that never stands in the page as text).
std::string Json(std::string_view text, bool in_script = true);

// A script or style text as it goes between its tags: a "</script" or
// "</style" in it (only ever in a string or a comment) cannot end the element.
std::string InlineCode(std::string_view code);

// `value` with at most `decimals` decimals, trailing zeros dropped, whatever
// the locale.
std::string Number(double value, int decimals);

}  // namespace report
