// sketchrun draws the records of the shared PCF reader and speaks of them
// by their plain names.
#pragma once

#include "pcfread/pcf_reader.h"

namespace sketchrun {
using namespace pcfread;
}  // namespace sketchrun
