// The run's unit set-up: project standard and the run's units from the unit mapping.
#pragma once

#include "host/result.h"
#include "host/text.h"
#include "output/run_units.h"

class ORNL3dISOGenCreate;

namespace generation {

// Determines the project standard of the generator's selection into
// `standard` (empty when the selection has none).
HRESULT DetermineProjectStandard(ORNL3dISOGenCreate& generator, ORNUnicodeString& standard);

// The run's units into `units`, starting from `earlier` (the latest set-up's):
// a unit word the set-up does not recognise keeps its earlier text and
// factor. The bore unit's word decides `metric`. With `step2` the project
// standard filters the unit rows and bolt units are set up too. On failure
// `units` is left as it was.
HRESULT SetUpUnits(ORNL3dISOGenCreate& generator, bool step2, const pcf::RunUnits& earlier, pcf::RunUnits& units);

}  // namespace generation
