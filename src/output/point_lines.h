// The co-ordinate lines of the PCF: END-POINT, BRANCH1-POINT, BRANCH2-POINT,
// CENTRE-POINT and CO-ORDS, in both write methods.
#pragma once

#include <iosfwd>

#include "host/result.h"
#include "host/text.h"

namespace pcf {

// True for a bore unit of "mm", "cm" or "m", letter case ignored: co-ordinates
// then get 2 decimals and a size is a whole number; anything else gets 4.
bool IsMetricBoreUnit(const ORNUnicodeString& unit);

// The size an END-POINT line of end 2 states: its own, or end 1's when its
// own would be written as 0 (truncated when metric, else exactly 0.0).
double SecondEndSize(double size1, double size2);

// Each writer takes the point's three doubles (PCF co-ordinate units), the
// size in PCF bore units where it has one, and the old-method stream last.
// The method and bore unit come from ThePcfOutput(). Results: S_OK once past
// the checks (failures of single pieces show at ClosePcfFile); E_INVALIDARG
// and nothing written for a null point, for a null stream under the old
// method, and for a zero size where a size is required.
HRESULT WriteEndPoint(const double* point, double size, const char* end_text, std::ostream* stream);
HRESULT WriteBranch1Point(const double* point, double size, const char* end_text, std::ostream* stream);
HRESULT WriteBranch2Point(const double* point, double size, const char* end_text, std::ostream* stream);
HRESULT WriteCentrePoint(const double* point, std::ostream* stream);
HRESULT WriteCentrePointWithSize(const double* point, double size, std::ostream* stream);
// Its decimals follow the bore unit only with "LA_3DF_PCFGeneration" on.
HRESULT WriteCoOrds(const double* point, std::ostream* stream);
HRESULT WriteCoOrdsWithSize(const double* point, double size, std::ostream* stream);

}  // namespace pcf
