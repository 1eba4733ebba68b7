// A component's symbol frame on paper (symbols.h): its anchor, axis, ends,
// branch and spindle from the record's points as fitted to the sheet.
#pragma once

#include <unordered_map>

#include "page_fit.h"
#include "pcfread/pcf_reader.h"
#include "point_key.h"
#include "symbols.h"

namespace sketchrun {

// `gasket_ends`: points where a gasket of the sheet ends, the face of a flange.
SymbolFrame FrameOf(const pcfread::Record& r, const Fit& fit,
                    const std::unordered_map<PointKey, int, PointHash>& gasket_ends);

}  // namespace sketchrun
