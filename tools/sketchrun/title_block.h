// The title block of a sheet: what it is, the pipeline, its specification
// and design conditions, the PCF and its units, and the sheet number.
#pragma once

#include <string>

#include "materials.h"
#include "pcfread/pcf_reader.h"
#include "sheet_painter.h"

namespace sketchrun {

// Sheet `number` of `count`; `source_name` names the PCF.
void TitleBlock(SheetPainter& p, const Layout& l, const Pipeline& line, const pcfread::PcfDocument& doc,
                const LengthStyle& length, const std::string& source_name, int number, int count);

}  // namespace sketchrun
