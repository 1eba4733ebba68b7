// The PCF line writer: labels, fields and endings as pieces of the PCF output.
#include "output/line_writer.h"

#include <algorithm>

#include "output/pcf_text.h"

namespace pcf {
namespace {

constexpr std::string_view kAttributeIndent = "    ";
constexpr std::string_view kFieldSeparator = " ";
constexpr int kMetricDecimals = 2;
constexpr int kOtherDecimals = 4;

}  // namespace

std::string OneLine(std::string_view text) {
  // Most texts hold none of these and are taken whole.
  const auto mended = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
  if (std::none_of(text.begin(), text.end(), mended)) return std::string(text);
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    // A NUL would end the value early for any reader that takes C strings.
    if (c == '\0') continue;
    line += c == '\r' || c == '\n' ? ' ' : c;
  }
  return line;
}

LineWriter& LineWriter::Keyword(std::string_view keyword) { return Start({}, keyword); }

LineWriter& LineWriter::Keyword(const ORNUnicodeString& keyword) { return Start({}, ORNConvertTo8Bit(keyword)); }

LineWriter& LineWriter::Attribute(std::string_view keyword) { return Start(kAttributeIndent, keyword); }

LineWriter& LineWriter::Attribute(const ORNUnicodeString& keyword) {
  return Start(kAttributeIndent, ORNConvertTo8Bit(keyword));
}

LineWriter& LineWriter::Start(std::string_view indent, std::string_view keyword) {
  label_.assign(indent);
  label_.append(OneLine(keyword));
  label_pending_ = true;
  return *this;
}

LineWriter& LineWriter::Value(std::string_view value) { return Field(OneLine(value)); }

LineWriter& LineWriter::Value(const ORNUnicodeString& value) { return Value(ORNConvertTo8Bit(value)); }

LineWriter& LineWriter::Real(double value, int decimals) { return Field(FormatPcfReal(value, decimals).View()); }

LineWriter& LineWriter::Integer(int value) { return Field(FormatPcfInteger(value).View()); }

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
