// DIRECTION, SPINDLE-DIRECTION and FLAT-DIRECTION of a component in words
// and angles, from its port frames, its reference axis or its port
// directions, by the tables of direction_tables.h.
#pragma once

#include "host/result.h"
#include "attributes/attribute_block.h"

class ORNBaseUnknown;

namespace mapping {

struct DirectionTexts {
  Text direction, spindle_direction, flat_direction;
  bool failed = false;  // a frame, port list or reference axis could not be read
};

// The texts for `component`; `spindle_set` tells that the record already
// has a spindle direction (then nothing is computed without the newer
// switches). Never fails: what cannot be read leaves its text empty.
DirectionTexts ComputeDirectionAttributes(ORNBaseUnknown* component, bool spindle_set);
// The same with "LA_3DF_PCFGeneStep2" and "LA_3DF_PCFExtraStep3" as the caller read them.
DirectionTexts ComputeDirectionAttributes(ORNBaseUnknown* component, bool spindle_set, bool step2, bool extra3);

}  // namespace mapping
