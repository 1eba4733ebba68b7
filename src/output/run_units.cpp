// The metric rule of the bore unit and the units the latest set-up gave.
#include "output/run_units.h"

namespace pcf {

bool IsMetricBoreUnit(const ORNUnicodeString& unit) {
  for (const char* metric : {"mm", "cm", "m"})
    if (unit.Compare(ORNUnicodeString(metric)) > 0) return true;
  return false;
}

RunUnits& LatestRunUnits() {
  static RunUnits units;
  return units;
}

}  // namespace pcf
