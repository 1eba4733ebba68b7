// Dimension strings: each straight leg of a sheet (collinear centre-line
// pieces that meet end to end) gets a chain of dimensions between the
// fittings on it, in the co-ordinate unit of the PCF, placed clear of what
// is drawn.
#pragma once

#include <string>
#include <vector>

#include "materials.h"
#include "pcfread/pcf_reader.h"
#include "placement.h"
#include "sheet.h"

namespace sketchrun {

struct DimensionOptions {
  LengthStyle length;
  double scale = 1;  // isometric plane to paper
  Vec2 offset;
};

// A leg's stations along it, as plant points; every consecutive pair is one
// dimension of the chain.
struct Leg {
  std::vector<pcfread::Point3> stations;
};

// The straight legs of `components`, with stations closer than `min_gap`
// (plant units) merged into one. A gasket's face against a flange is no
// station: its thickness is counted with the flange on either side of a joint.
std::vector<Leg> FindLegs(const std::vector<const pcfread::Record*>& components, double min_gap);

// The face-to-face dimensions of `components`: each valve or instrument that
// the chain splits at its centre, end to end; each flanged pair (flange,
// gasket, flange) back to back.
struct FaceToFace {
  pcfread::Point3 a, b;
};
std::vector<FaceToFace> FacesToFace(const std::vector<const pcfread::Record*>& components);

// Draws the dimension strings and the faces to face; returns how many texts found no clear place
// (they are drawn at the last place tried).
int DrawDimensions(const std::vector<const pcfread::Record*>& components, const DimensionOptions& options,
                   Sketch& sheet, Occupancy& occupied);

}  // namespace sketchrun
