// The lines of a component record that are not points: the keyword line,
// SKEY and ANGLE.
#pragma once

#include <iosfwd>

#include "host/result.h"

namespace pcf {

// A column-0 keyword line, written exactly as given ("FLANGE \n").
HRESULT WriteKeywordLine(const char* line, std::ostream* stream);
// "    SKEY <skey> \n"; an empty SKEY leaves the label and " \n".
HRESULT WriteSkeyLine(const char* skey, std::ostream* stream);
// "    ANGLE <hundredths of a degree>\n".
HRESULT WriteAngleLine(int hundredths, std::ostream* stream);

}  // namespace pcf
