// The run registry lives with the mapping services, where the message and
// weld records below the run reach its joint marks; the run keeps its names.
#pragma once

#include "mapping/run_registry.h"

namespace generation {

using mapping::kNoRunActive;
using mapping::RunRegistry;
using mapping::SupportIdIndex;
using mapping::TheRunRegistry;

}  // namespace generation
