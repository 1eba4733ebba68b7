// The module-wide units record.
#include "generation/pcf_units.h"

namespace generation {

PcfUnitsRecord& PcfUnits() {
  static PcfUnitsRecord units;
  return units;
}

}  // namespace generation
