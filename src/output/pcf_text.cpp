// Text primitives of the PCF and the error log, and the number formatting.
#include "output/pcf_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "host/runtime.h"
#include "output/pcf_output.h"

namespace pcf {

void AppendFixed(std::string& out, double value, int decimals) {
  // Room for the largest double in fixed notation (309 digits) and its decimals.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec == std::errc()) out.append(buf, r.ptr);
}

void AppendInteger(std::string& out, long long value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  // Converting a double outside the range of int is undefined, so clamp first.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

HRESULT WritePcfText(ORNUnicodeString text) {
  PcfOutput& out = ThePcfOutput();
  if (!out.pcf_file_open || text.IsEmpty()) return E_FAIL;
  const std::string bytes = ORNConvertTo8Bit(text);
  if (bytes.empty()) return E_FAIL;
  return out.WritePcfFile(bytes);
}

HRESULT WritePcfBytes(const char* bytes) {
  PcfOutput& out = ThePcfOutput();
  if (bytes == nullptr || *bytes == '\0' || !out.pcf_file_open) return S_OK;
  return out.WritePcfFile(bytes);
}

ORNUnicodeString FormatPcfReal(double value, int decimals) {
  if (decimals != 2 && decimals != 4) return {};
  std::string text;
  AppendFixed(text, value, decimals);
  ORNUnicodeString result(std::move(text));
  // The formatter never uses the locale; this only matters should it ever be
  // replaced by one that does.
  const PcfOutput& out = ThePcfOutput();
  if (!out.locale_uses_point) result.ReplaceSubString(out.locale_decimal_point, ORNUnicodeString("."));
  return result;
}

ORNUnicodeString FormatPcfInteger(int value) {
  std::string text;
  AppendInteger(text, value);
  return ORNUnicodeString(std::move(text));
}

ORNUnicodeString FormatPcfGeneral(double value) {
  constexpr int kGeneralPrecision = 6;  // what "%g" gives
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, kGeneralPrecision);
  if (r.ec != std::errc()) return {};
  return ORNUnicodeString(std::string(buf, r.ptr));
}

}  // namespace pcf
