// Host texts: ORNUnicodeString (UTF-8 inside) with the host's comparison rules,
// and ORNString, the 8-bit key text of switch names and catalog keys.
#pragma once

#include <string>
#include <string_view>

// Comparison results of the host: 0 different, positive equal ignoring case,
// 2 identical.
inline constexpr int ORN_TEXT_DIFFERENT = 0;
inline constexpr int ORN_TEXT_EQUAL_IGNORING_CASE = 1;
inline constexpr int ORN_TEXT_IDENTICAL = 2;

namespace orn {
// The blanks of host texts and table cells: blank, tab, CR and LF.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `text` without blanks at either end: the one trim of host texts, cells,
// catalog lines and parameter values. A loop over the bytes: the search
// functions would look each byte up in the set, and table cells are trimmed
// on every look-up.
constexpr std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  while (end > first && IsBlank(text[end - 1])) --end;
  return text.substr(first, end - first);
}
}  // namespace orn

class ORNUnicodeString {
 public:
  ORNUnicodeString() = default;
  ORNUnicodeString(const char* utf8) : text_(utf8 ? utf8 : "") {}
  ORNUnicodeString(std::string utf8) : text_(std::move(utf8)) {}
  ORNUnicodeString(std::string_view utf8) : text_(utf8) {}

  // 0 different, 1 equal ignoring case, 2 identical.
  int Compare(const ORNUnicodeString& other) const;
  bool IsIdentical(const ORNUnicodeString& other) const { return Compare(other) == ORN_TEXT_IDENTICAL; }
  bool IsEqualIgnoringCase(const ORNUnicodeString& other) const { return Compare(other) > 0; }

  // 0-based byte position of the first occurrence of `part` at or after
  // `from`, or -1 when absent.
  int SearchSubString(const ORNUnicodeString& part, int from = 0) const;
  // Replaces every occurrence of `part`; returns the number of replacements.
  int ReplaceSubString(const ORNUnicodeString& part, const ORNUnicodeString& by);

  bool IsEmpty() const { return text_.empty(); }
  int GetLengthInChar() const;
  ORNUnicodeString SubString(int start, int length) const;
  ORNUnicodeString& Append(const ORNUnicodeString& more) {
    text_ += more.text_;
    return *this;
  }
  // Blanks removed at both ends (orn::TrimBlanks).
  ORNUnicodeString Strip() const { return ORNUnicodeString(orn::TrimBlanks(text_)); }
  ORNUnicodeString ToUpper() const;

  // Locale-independent number text ("." decimal point).
  static ORNUnicodeString BuildFromNum(long long value);
  static ORNUnicodeString BuildFromNum(double value, int decimals);

  const std::string& Utf8() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  std::string_view View() const { return text_; }

  friend bool operator==(const ORNUnicodeString& a, const ORNUnicodeString& b) { return a.text_ == b.text_; }
  friend bool operator<(const ORNUnicodeString& a, const ORNUnicodeString& b) { return a.text_ < b.text_; }

 private:
  std::string text_;
};

// 8-bit text used for keys (switch names, catalog keys, environment names).
class ORNString {
 public:
  ORNString() = default;
  ORNString(const char* s) : text_(s ? s : "") {}
  ORNString(std::string s) : text_(std::move(s)) {}
  ORNString(std::string_view s) : text_(s) {}

  const char* c_str() const { return text_.c_str(); }
  const std::string& Str() const { return text_; }
  bool IsEmpty() const { return text_.empty(); }
  friend bool operator==(const ORNString& a, const ORNString& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};
