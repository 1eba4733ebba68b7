// Units of the PCF being written, set up from the unit mapping by the run.
#pragma once

#include "host/text.h"

namespace pcf {

struct PcfUnitsRecord {
  ORNUnicodeString UnitsBoreText;
  ORNUnicodeString UnitsCoOrdsText;
  ORNUnicodeString UnitsLengthText;
  ORNUnicodeString UnitsWeightText;
  ORNUnicodeString UnitsBoltDiaText;
  ORNUnicodeString UnitsBoltLengthText;
  double BoreFactor = 0.0;
  double CoOrdsFactor = 0.0;
  double LengthFactor = 0.0;
  ORNUnicodeString ProjectStandard;
};

// The module's one units record. It keeps its values between runs: the next
// set-up overwrites only what it recognises.
PcfUnitsRecord& PcfUnits();

}  // namespace pcf
