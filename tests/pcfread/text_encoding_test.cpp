// UTF-8 as the reader checks it, and Windows-1252 as it re-encodes it.
#include "pcfread/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace pcfread;

namespace {

TEST(TextEncoding, Utf8IsCheckedByItsForms) {
  const struct {
    const char* text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"PIPE 100 MM", true},
      {"T\xC3\xA9", true},                // é
      {"\xE2\x82\xAC 5", true},           // €
      {"\xF0\x9F\x94\xA7", true},         // a four-byte code point
      {"T\xE9", false},                   // Latin-1 é
      {"\x80", false},                    // a continuation byte alone
      {"\xC0\x80", false},                // an overlong NUL
      {"\xE0\x80\xAF", false},            // an overlong "/"
      {"\xED\xA0\x80", false},            // a surrogate
      {"\xF4\x90\x80\x80", false},        // past U+10FFFF
      {"\xE2\x82", false},                // cut short
      {"\xF8\x88\x80\x80\x80", false},    // five bytes
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

TEST(TextEncoding, Windows1252BecomesUtf8) {
  const struct {
    const char* text;
    const char* utf8;
  } cases[] = {
      {"PIPE", "PIPE"},
      {"T\xE9", "T\xC3\xA9"},                      // é: Latin-1
      {"\x80", "\xE2\x82\xAC"},                    // €
      {"\x93OK\x94", "\xE2\x80\x9COK\xE2\x80\x9D"},  // quotation marks
      {"\x9F", "\xC5\xB8"},                        // Ÿ
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},            // undefined: the C1 controls
      {"\xB0" "C", "\xC2\xB0" "C"},                // degree sign
  };
  for (const auto& c : cases) {
    std::string out = ">";
    AppendWindows1252AsUtf8(c.text, out);
    EXPECT_EQ(out, std::string(">") + c.utf8) << c.text;
    EXPECT_TRUE(IsUtf8(out));
  }
}

}  // namespace
