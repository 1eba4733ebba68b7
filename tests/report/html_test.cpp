// The report's one escaping: whatever a PCF or a log holds stays text.
#include <gtest/gtest.h>

#include "report/html.h"

namespace report {
namespace {

TEST(Html, EscapesMarkupAndQuotes) {
  EXPECT_EQ(Html("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  EXPECT_EQ(Html("PIPE-1001"), "PIPE-1001");
}

TEST(Json, EscapesForAScriptElementUnlessTold) {
  const struct {
    const char* text;
    bool in_script;
    const char* json;
  } cases[] = {
      {"a\"b\\c", true, "\"a\\\"b\\\\c\""},
      {"line\nnext\r\t", true, "\"line\\nnext\\r\\t\""},
      {"</script>", true, "\"\\u003c/script>\""},
      {"</script>", false, "\"</script>\""},
      {"\x01", true, "\"\\u0001\""},
      {"\xC3\xA9", true, "\"\xC3\xA9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Json(c.text, c.in_script), c.json);
  }
}

// The backslash goes between the less-than sign and the slash; in a script string an escaped slash
// is still a slash, so the value stays the same. The tag is matched in either case.
TEST(InlineCode, NoTextEndsItsElement) {
  EXPECT_EQ(InlineCode("var s = '</script>';"), "var s = '<\\/script>';");
  EXPECT_EQ(InlineCode("/* </STYLE> */"), "/* <\\/STYLE> */");
  // Other closing tags and comparisons stay as they are.
  EXPECT_EQ(InlineCode("a</b; '</div>'"), "a</b; '</div>'");
}

// A value that rounds to zero loses its minus sign: -0.001 to two decimals gives 0.
TEST(Number, FixedDecimalsWithoutTrailingZeros) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{1.5, 2, "1.5"}, {2.0, 2, "2"}, {-0.001, 2, "0"}, {1234.5678, 2, "1234.57"}, {0.1 + 0.2, 9, "0.3"}};
  for (const auto& c : cases) EXPECT_EQ(Number(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace report
