// Where a pipeline ends, as a checker wants it marked: an equipment
// connection with its reference (P-101), a continuation with the line it
// goes on into, an open end; each with its elevation.
#pragma once

#include <string>
#include <vector>

#include "materials.h"
#include "pcfread/pcf_reader.h"

namespace sketchrun {

struct LineEnd {
  pcfread::Point3 at;
  std::string text;  // "P-101  EL 0", "CONT. P-1002  EL +95.3", "OPEN END  EL +400"
};

// The ends of `line` over all its sheets: its END-CONNECTION- records, and
// the component ends that meet no other component of the line (the faces of
// blind flanges and caps closed off).
std::vector<LineEnd> LineEnds(const Pipeline& line, const LengthStyle& length);

// "EL +1276.2", "EL 0", "EL -1'-6"": an elevation in the sheet's lengths.
std::string Elevation(double z, const LengthStyle& length);

}  // namespace sketchrun
