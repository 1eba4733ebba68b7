// The points a component record is written from, fetched through the
// geometry client in PCF units: the record writers never read host
// geometry themselves.
#pragma once

#include <array>
#include <string>

#include "geometry/result.h"
#include "host/geometry_math.h"
#include "pcf/record_family.h"

class ORNBaseUnknown;

namespace pcf {

struct RecordPoints {
  std::array<ORNMathPoint, 4> ends{};
  std::array<double, 4> sizes{};
  int end_lines = 2;  // END-POINT lines to write: 0 to 4
  bool cap = false;   // both END-POINT lines at end 1
  bool own_sizes = false;  // every end its own size, even 0 (no fall back to size 1)
  int centre_count = 0;
  std::array<ORNMathPoint, 2> centres{};
  int branch_count = 0;  // BRANCH1-POINT, BRANCH2-POINT
  std::array<ORNMathPoint, 2> branches{};
  std::array<double, 2> branch_sizes{};
};

// Reads what `shape` needs. A failure says why; the geometry service has
// logged its own entry where it failed. `generation_on` is
// "LA_3DF_PCFGeneration", which the clamp shape reads.
geometry::Result<RecordPoints> FetchRecordPoints(ORNBaseUnknown* component, Shape shape, bool generation_on);

}  // namespace pcf
