// Time, 8-bit text conversion and path building of the file-backed host.
#include <time.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

#include "filehost/runtime/runtime_support.h"
#include "filehost/text/utf8.h"
#include "host/runtime.h"

using filehost::Session;
using filehost::Settings;
using filehost::TextEncoding;
using filehost::runtime::CurrentSettings;

namespace {

// SOURCE_DATE_EPOCH as seconds, when set to a plain non-negative integer.
bool ParseEpoch(const char* text, std::time_t& out) {
  // Null and empty both count as unset; GetCurrentLocalTime tells them apart from bad text so that
  // it doesn't warn about them.
  if (text == nullptr || *text == '\0') return false;
  unsigned long long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    // The limit below is tested after each digit, so value is at most 253402300799 before the next
    // multiplication and can't overflow 64 bits, however long the text is.
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Years beyond 9999 would not fit the four-digit "%Y" anyway.
    if (value > 253402300799ULL) return false;
  }
  // Written on success only; on false the caller's value is unchanged.
  out = static_cast<std::time_t>(value);
  return true;
}

// std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
// 2024, month 1.
ORNTime FromTm(const std::tm& tm) {
  ORNTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

// The width is a minimum padded with zeros, not a limit: 7 at width 2 gives "07", 12345 at width 4
// stays "12345".
void AppendNumber(std::string& out, int value, int width) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%0*d", width, value);
  out += buffer.data();
}

// Windows-1252 byte of a code point, or -1 when it has none.
int Windows1252Byte(long cp) {
  // A negative cp, DecodeUtf8's mark for a bad byte, also passes the first test and comes back as
  // -1. 0x80 to 0x9F must go through the table, where code point and byte differ.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  struct Pair {
    long cp;
    int byte;
  };
  static constexpr Pair kHigh[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
      {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
      {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
      {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
      {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
  };
  for (const Pair& p : kHigh)
    if (p.cp == cp) return p.byte;
  return -1;
}

// Stops at one character, so a path made only of separators keeps one and still names the root.
void Strip(std::string& path) {
  while (path.size() > 1 && path.back() == ZQYSysPath::kSeparator) path.pop_back();
}

}  // namespace

ORNTime ORNTime::GetCurrentLocalTime() {
  // A reproducible build's epoch is a moment, not a local clock reading:
  // it is shown in UTC so that the output is the same in every time zone.
  const char* epoch_text = ORNGetEnv("SOURCE_DATE_EPOCH");
  std::time_t epoch = 0;
  std::tm tm{};
  if (ParseEpoch(epoch_text, epoch)) {
    if (gmtime_r(&epoch, &tm) != nullptr) return FromTm(tm);
  } else if (epoch_text != nullptr && *epoch_text != '\0') {
    // exchange returns the previous value, so only the first caller in the process prints, even
    // when several threads get here together.
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
      std::fprintf(stderr, "pcfgen: SOURCE_DATE_EPOCH=\"%s\" is not a number of seconds; using the clock\n",
                   epoch_text);
  }
  const std::time_t now = std::time(nullptr);
  if (localtime_r(&now, &tm) == nullptr) return ORNTime();
  return FromTm(tm);
}

// Knows only the specifiers in the switch. A null format gives an empty string.
ORNUnicodeString ORNTime::ConvertToString(const char* format) const {
  std::string out;
  if (format == nullptr) return ORNUnicodeString(out);
  for (const char* p = format; *p != '\0'; ++p) {
    // A "%" that ends the format has no letter after it and is copied as it stands.
    if (*p != '%' || p[1] == '\0') {
      out += *p;
      continue;
    }
    switch (p[1]) {
      case 'd': AppendNumber(out, day, 2); break;
      case 'm': AppendNumber(out, month, 2); break;
      case 'Y': AppendNumber(out, year, 4); break;
      case 'H': AppendNumber(out, hour, 2); break;
      case 'M': AppendNumber(out, minute, 2); break;
      case 'S': AppendNumber(out, second, 2); break;
      case '%': out += '%'; break;
      // Unknown specifiers stay visible: "%y" comes out as "%y".
      default: out += p[0], out += p[1]; break;
    }
    // Skips the specifier's letter, the loop skips the "%". So "%%d" yields "%d" and not a day.
    ++p;
  }
  return ORNUnicodeString(out);
}

// Without an open project the text stays UTF-8, as it does when the settings ask for UTF-8.
std::string ORNConvertTo8Bit(const ORNUnicodeString& text) {
  const Settings* s = CurrentSettings();
  if (s == nullptr || s->encoding == TextEncoding::Utf8) return text.Utf8();
  const std::string& in = text.Utf8();
  std::string out;
  out.reserve(in.size());
  bool lost = false;
  // DecodeUtf8 moves pos forward even over an invalid byte, so the loop ends.
  for (std::size_t pos = 0; pos < in.size();) {
    const int byte = Windows1252Byte(filehost::DecodeUtf8(in, pos));
    if (byte < 0) lost = true;
    // One byte per code point: the three bytes of U+20AC become the single byte 0x80.
    out += static_cast<char>(byte < 0 ? '?' : byte);
  }
  if (lost) {
    // Once per session: a model full of such names would otherwise flood the output.
    auto& warned = Session::Current()->GetRuntime().warned_unrepresentable;
    if (!warned) {
      warned = true;
      std::fprintf(stderr,
                   "pcfgen: warning: \"%s\" holds characters that Windows-1252 cannot represent; they are "
                   "written as \"?\" (reported once)\n",
                   in.c_str());
    }
  }
  return out;
}

void ZQYSysPath::Set(const ORNUnicodeString& path) {
  path_ = path.Utf8();
  Strip(path_);
}

void ZQYSysPath::Append(const ORNUnicodeString& element) {
  std::string e = element.Utf8();
  while (!e.empty() && e.front() == kSeparator) e.erase(0, 1);
  // Outer separators are dropped from the element, so an element that starts with one is still
  // added below path_ and doesn't replace it.
  Strip(e);
  if (e.empty()) return;
  // An empty path_ gets no separator, which would turn a relative element into an absolute one.
  if (!path_.empty() && path_.back() != kSeparator) path_ += kSeparator;
  path_ += e;
}

void ZQYSysPath::AddExtension(const ORNUnicodeString& extension) {
  std::string e = extension.Utf8();
  // "txt" and ".txt" give the same result. An extension already in path_ is kept, so "a.b" with
  // "c" becomes "a.b.c".
  if (!e.empty() && e.front() == '.') e.erase(0, 1);
  if (e.empty() || path_.empty()) return;
  path_ += '.';
  path_ += e;
}

ORNUnicodeString ZQYSysPath::GetAsString() const { return ORNUnicodeString(path_); }

void ZQYSysPath::split(ORNUnicodeString& directory, ORNUnicodeString& name) const {
  const std::size_t at = path_.rfind(kSeparator);
  if (at == std::string::npos) {
    directory = ORNUnicodeString();
    name = ORNUnicodeString(path_);
    return;
  }
  // A separator at position 0 is itself the directory; cutting before it would leave an empty one,
  // which stands for a path without a directory.
  directory = ORNUnicodeString(at == 0 ? path_.substr(0, 1) : path_.substr(0, at));
  name = ORNUnicodeString(path_.substr(at + 1));
}
