// The run's unit set-up: project standard and PcfUnits from the unit mapping.
#pragma once

#include "host/result.h"
#include "host/text.h"

class ORNL3dISOGenCreate;

namespace generation {

// Determines the project standard of the generator's selection into
// `standard` (empty when the selection has none).
HRESULT DetermineProjectStandard(ORNL3dISOGenCreate& generator, ORNUnicodeString& standard);

// Fills PcfUnits and the bore unit of the PCF output. With `step2` the
// project standard filters the unit rows and bolt units are set up too.
HRESULT SetUpUnits(ORNL3dISOGenCreate& generator, bool step2);

}  // namespace generation
