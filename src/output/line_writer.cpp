// The PCF line writer: labels, fields and endings as pieces of the PCF output.
#include "output/line_writer.h"

#include <algorithm>
#include <charconv>

#include "output/pcf_text.h"

namespace pcf {
namespace {

constexpr std::string_view kAttributeIndent = "    ";
constexpr std::string_view kFieldSeparator = " ";
constexpr int kMetricDecimals = 2;
constexpr int kOtherDecimals = 4;

bool Mended(char c) { return c == '\0' || c == '\r' || c == '\n'; }

bool NeedsMending(std::string_view text) { return std::any_of(text.begin(), text.end(), Mended); }

// A host text's 8-bit form is its own bytes when it is all ASCII, in every
// encoding the host writes: most are, and so they need no copy.
bool Ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendOneLine(std::string& out, std::string_view text) {
  if (!NeedsMending(text)) {
    out.append(text);
    return;
  }
  for (const char c : text) {
    // A NUL would end the value early for any reader that takes C strings.
    if (c == '\0') continue;
    out += c == '\r' || c == '\n' ? ' ' : c;
  }
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  AppendOneLine(line, text);
  return line;
}

LineWriter& LineWriter::Keyword(std::string_view keyword) { return Start({}, keyword); }

LineWriter& LineWriter::Keyword(const ORNUnicodeString& keyword) {
  return Ascii(keyword.View()) ? Start({}, keyword.View()) : Start({}, ORNConvertTo8Bit(keyword));
}

LineWriter& LineWriter::Attribute(std::string_view keyword) { return Start(kAttributeIndent, keyword); }

LineWriter& LineWriter::Attribute(const ORNUnicodeString& keyword) {
  return Ascii(keyword.View()) ? Start(kAttributeIndent, keyword.View())
                               : Start(kAttributeIndent, ORNConvertTo8Bit(keyword));
}

LineWriter& LineWriter::Start(std::string_view indent, std::string_view keyword) {
  label_.assign(indent);
  AppendOneLine(label_, keyword);
  label_pending_ = true;
  return *this;
}

LineWriter& LineWriter::Value(std::string_view value) {
  return NeedsMending(value) ? Field(OneLine(value)) : Field(value);
}

LineWriter& LineWriter::Value(const ORNUnicodeString& value) {
  return Ascii(value.View()) ? Value(value.View()) : Value(ORNConvertTo8Bit(value));
}

LineWriter& LineWriter::Real(double value, int decimals) {
  // The formatter never uses the locale: only a locale of another point
  // takes the long way, which would mend one.
  if ((decimals != 2 && decimals != 4) || !sink_.Output().locale_uses_point)
    return Field(FormatPcfReal(value, decimals).View());
  // Room for the largest double in fixed notation (309 digits) and its decimals.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return Field(r.ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)) : std::string_view());
}

LineWriter& LineWriter::Integer(int value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return Field(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

LineWriter& LineWriter::Coordinate(double value) { return Real(value, Metric() ? kMetricDecimals : kOtherDecimals); }

LineWriter& LineWriter::Size(double value) {
  return Metric() ? Integer(TruncateToInt(value)) : Real(value, kOtherDecimals);
}

LineWriter& LineWriter::Field(std::string_view bytes) {
  Join(kFieldSeparator);
  Piece(bytes);
  return *this;
}

LineWriter& LineWriter::End(std::string_view ending) {
  Join(ending);
  return *this;
}

void LineWriter::Join(std::string_view next) {
  if (!label_pending_) {
    Piece(next);
    return;
  }
  label_.append(next);
  Piece(label_);
  label_pending_ = false;
}

void LineWriter::Piece(std::string_view bytes) { sink_.Write(bytes); }

}  // namespace pcf
