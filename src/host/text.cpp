// Host text operations; comparison folds ASCII and Latin-1 letters.
#include "host/text.h"

#include <charconv>
#include <cstdio>

#include "host/result.h"

namespace {

// Decodes one UTF-8 sequence; invalid bytes stand for themselves.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // Gives the six payload bits of the byte k places on, or -1 when the text ends there or the byte
  // is no continuation byte.
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0u) == 0x80u ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) { ++i; return b0; }
  // Stray continuation bytes and lead bytes from 0xF8 up get 0, so they take the lone byte path
  // below.
  int need = (b0 & 0xE0u) == 0xC0u ? 1 : (b0 & 0xF0u) == 0xE0u ? 2 : (b0 & 0xF8u) == 0xF0u ? 3 : 0;
  char32_t cp = need == 1 ? (b0 & 0x1Fu) : need == 2 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (int k = 1; k <= need; ++k) {
    const int c = cont(static_cast<std::size_t>(k));
    if (c < 0) { need = 0; break; }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  // Only one byte is consumed, so the bytes after a broken lead are decoded afresh. A lone 0xE9
  // gives 0xDCE9, which does not match a properly encoded U+00E9.
  if (need == 0) { ++i; return 0xDC00u + b0; }  // lone byte: keep it distinct
  i += static_cast<std::size_t>(need) + 1;
  return cp;
}

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // 0xD7 is the multiplication sign, not a letter; 0xC9 folds to 0xE9.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

}  // namespace

// Identity is decided on the bytes first, so the folding walk can only answer equal ignoring case
// or different. A text that is a prefix of the other is different.
int ORNUnicodeString::Compare(const ORNUnicodeString& other) const {
  if (text_ == other.text_) return ORN_TEXT_IDENTICAL;
  std::size_t i = 0, j = 0;
  const std::string_view a = text_, b = other.text_;
  while (i < a.size() && j < b.size()) {
    if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return ORN_TEXT_DIFFERENT;
  }
  return (i == a.size() && j == b.size()) ? ORN_TEXT_EQUAL_IGNORING_CASE : ORN_TEXT_DIFFERENT;
}

int ORNUnicodeString::SearchSubString(const ORNUnicodeString& part, int from) const {
  if (from < 0 || static_cast<std::size_t>(from) > text_.size()) return -1;
  const auto pos = text_.find(part.text_, static_cast<std::size_t>(from));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int ORNUnicodeString::ReplaceSubString(const ORNUnicodeString& part, const ORNUnicodeString& by) {
  // An empty part would match at `start` forever without moving it.
  if (part.text_.empty()) return 0;
  int count = 0;
  std::string out;
  std::size_t start = 0;
  // The search resumes behind the match in the old text, so inserted text is never searched: "aa"
  // by "b" in "aaa" gives "ba" and 1.
  for (auto pos = text_.find(part.text_); pos != std::string::npos; pos = text_.find(part.text_, start)) {
    out.append(text_, start, pos - start).append(by.text_);
    start = pos + part.text_.size();
    ++count;
  }
  out.append(text_, start, std::string::npos);
  text_ = std::move(out);
  return count;
}

// Counts code points, while SearchSubString and SubString work in bytes: U+00E9 counts 1 here but
// takes 2 there.
int ORNUnicodeString::GetLengthInChar() const {
  int n = 0;
  for (std::size_t i = 0; i < text_.size();) {
    NextCodePoint(text_, i);
    ++n;
  }
  return n;
}

// A length past the end is cut to what remains.
ORNUnicodeString ORNUnicodeString::SubString(int start, int length) const {
  if (start < 0 || length <= 0 || static_cast<std::size_t>(start) >= text_.size()) return {};
  return ORNUnicodeString(text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
}

// ASCII letters only; bytes of multi-byte sequences lie outside a to z and stay unchanged.
ORNUnicodeString ORNUnicodeString::ToUpper() const {
  std::string out = text_;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return ORNUnicodeString(std::move(out));
}

ORNUnicodeString ORNUnicodeString::BuildFromNum(long long value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return ORNUnicodeString(std::string(buf, r.ptr));
}

ORNUnicodeString ORNUnicodeString::BuildFromNum(double value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // A value too long for the buffer, such as 1e70, gives "?".
  if (r.ec != std::errc()) return ORNUnicodeString("?");
  return ORNUnicodeString(std::string(buf, r.ptr));
}

const char* ResultName(HRESULT hr) {
  // The next call on the same thread overwrites the text, so copy it to keep it.
  static thread_local char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}
