// The module-wide units record.
#include "output/pcf_units.h"

namespace pcf {

PcfUnitsRecord& PcfUnits() {
  static PcfUnitsRecord units;
  return units;
}

}  // namespace pcf
