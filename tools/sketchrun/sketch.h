// The isometric sketch of a PCF: one or more sheets per pipeline, each with
// centre lines, symbols by SKEY, dimension strings, weld and item numbers,
// the bill of materials, the cut list, a north arrow and a title block.
#pragma once

#include <string>
#include <vector>

#include "pcfread/pcf_reader.h"
#include "sheet.h"

namespace sketchrun {

// Sheet sizes by name ("A4" to "A0", landscape); false for an unknown name.
bool SheetSize(const std::string& name, double& width, double& height);

struct SketchOptions {
  std::string source_name;  // shown in the title block
  std::string sheet_size = "A3";
  bool decimal_inches = false;  // an inch PCF dimensioned in decimal inches, not feet and inches
};

// Draws `doc`: every pipeline on sheets of its own, in PCF order.
std::vector<Sketch> DrawSketch(const pcfread::PcfDocument& doc, const SketchOptions& options);

}  // namespace sketchrun
