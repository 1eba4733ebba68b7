// Text primitives of the PCF and the error log, and the number formatting.
#include "output/pcf_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>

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

HRESULT PrintPcfArgs(std::ostream* stream, std::string_view format, std::span<const PcfArg> args) {
  if (stream == nullptr) return E_INVALIDARG;
  std::string line;
  line.reserve(format.size() + 16 * args.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      line.push_back(c);
      continue;
    }
    const std::string_view rest = format.substr(i + 1);
    if (rest.starts_with("%")) {
      line.push_back('%');
      i += 1;
      continue;
    }
    int decimals = -1;
    std::size_t length = 0;
    if (rest.starts_with(".2lf") || rest.starts_with(".4lf")) {
      decimals = rest[1] - '0';
      length = 4;
    } else if (rest.starts_with(".2f") || rest.starts_with(".4f")) {
      decimals = rest[1] - '0';
      length = 3;
    } else if (!rest.starts_with("d") && !rest.starts_with("s")) {
      return E_INVALIDARG;
    } else {
      length = 1;
    }
    if (next == args.size()) return E_INVALIDARG;
    const PcfArg& arg = args[next++];
    if (decimals >= 0) {
      if (arg.kind() != PcfArg::Kind::Real) return E_INVALIDARG;
      AppendFixed(line, arg.real(), decimals);
    } else if (rest[0] == 'd') {
      if (arg.kind() != PcfArg::Kind::Integer) return E_INVALIDARG;
      AppendInteger(line, arg.integer());
    } else {
      if (arg.kind() != PcfArg::Kind::Text) return E_INVALIDARG;
      line.append(arg.text());
    }
    i += length;
  }
  if (next != args.size()) return E_INVALIDARG;
  stream->write(line.data(), static_cast<std::streamsize>(line.size()));
  return stream->fail() ? E_FAIL : S_OK;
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
