// The text primitives every PCF and error-log byte goes through, and the one
// place where numbers are formatted ("." as decimal point, whatever the locale).
#pragma once

#include <array>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "host/result.h"
#include "host/text.h"

namespace pcf {

// One argument of PrintPcf: a number or a text (a null text prints as empty).
class PcfArg {
 public:
  enum class Kind { Integer, Real, Text };
  PcfArg(int v) : kind_(Kind::Integer), integer_(v) {}
  PcfArg(long long v) : kind_(Kind::Integer), integer_(v) {}
  PcfArg(double v) : kind_(Kind::Real), real_(v) {}
  PcfArg(const char* s) : kind_(Kind::Text), text_(s != nullptr ? s : "") {}
  PcfArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  PcfArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  PcfArg(const ORNUnicodeString& s) : kind_(Kind::Text), text_(s.View()) {}

  Kind kind() const { return kind_; }
  long long integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  long long integer_ = 0;
  double real_ = 0.0;
  std::string_view text_;
};

// Appends `value` with `decimals` digits after a ".", rounded like "%.Nf".
void AppendFixed(std::string& out, double value, int decimals);
void AppendInteger(std::string& out, long long value);
// The size written as a whole number: truncated toward zero, clamped to the
// range of int (a NaN gives 0).
int TruncateToInt(double value);

// Writes the text's 8-bit form to the PCF through the host file API. E_FAIL
// and nothing written when the PCF is not open or the text is empty;
// otherwise the result of the write (PcfOutput::WritePcfFile).
HRESULT WritePcfText(ORNUnicodeString text);
// Writes 8-bit bytes to the PCF as they are (end texts, attribute values):
// nothing when `bytes` is null or empty or the PCF is not open.
HRESULT WritePcfBytes(const char* bytes);

// Formatted print with the conversions of the PCF formats: "%.2lf", "%.4lf"
// (also without "l"), "%d", "%s" and "%%". E_INVALIDARG and nothing written
// when the stream is null or the arguments do not match the format; E_FAIL
// when the stream is in a failed state afterwards.
HRESULT PrintPcfArgs(std::ostream* stream, std::string_view format, std::span<const PcfArg> args);

template <class... Args>
HRESULT PrintPcf(std::ostream* stream, std::string_view format, const Args&... args) {
  const std::array<PcfArg, sizeof...(Args)> list{PcfArg(args)...};
  return PrintPcfArgs(stream, format, list);
}

// "%.2f" or "%.4f" of `value`; any other number of decimals gives an empty text.
ORNUnicodeString FormatPcfReal(double value, int decimals);
// "%d" of `value`.
ORNUnicodeString FormatPcfInteger(int value);
// "%g" of `value` (six significant digits, trailing zeros dropped).
ORNUnicodeString FormatPcfGeneral(double value);

}  // namespace pcf
