// The sheets as files: DXF (all sheets side by side, one layer per kind),
// PDF (a page per sheet), SVG and PNG (one sheet each) through cairo.
#pragma once

#include <string>
#include <vector>

#include "sheet.h"

namespace sketchrun {

// Sheets are placed left to right with this gap (mm) in the DXF.
inline constexpr double kDxfSheetGap = 20;

// Each writer is false with `error` when the file cannot be written.
bool WriteDxf(const std::vector<Sketch>& sheets, const std::string& path, std::string& error);
bool WritePdf(const std::vector<Sketch>& sheets, const std::string& path, std::string& error);
bool WriteSvg(const Sketch& sheet, const std::string& path, std::string& error);
// A picture of the sheet at `pixels_per_mm`, white ground.
bool WritePng(const Sketch& sheet, const std::string& path, double pixels_per_mm, std::string& error);

// Frees what cairo and fontconfig keep for the process, so that a leak
// checker sees nothing left at exit; no sheet may be drawn afterwards.
void ReleaseRenderingCaches();

}  // namespace sketchrun
