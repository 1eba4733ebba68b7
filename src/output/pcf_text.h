// The text primitives every PCF and error-log byte goes through, and the one
// place where numbers are formatted ("." as decimal point, whatever the locale).
#pragma once

#include <string>
#include <string_view>

#include "host/result.h"
#include "host/text.h"

namespace pcf {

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

// "%.2f" or "%.4f" of `value`; any other number of decimals gives an empty text.
ORNUnicodeString FormatPcfReal(double value, int decimals);
// "%d" of `value`.
ORNUnicodeString FormatPcfInteger(int value);
// "%g" of `value` (six significant digits, trailing zeros dropped).
ORNUnicodeString FormatPcfGeneral(double value);

}  // namespace pcf
