// Switch reads for the services asked on every component: the same host
// calls as orn::sw, with names the caller builds once.
#pragma once

#include "host/runtime.h"

namespace mapping {

// As orn::sw::VariableStatusOn.
inline bool VariableStatusOn(const ORNString& name) {
  bool on = false;
  return ORNEnsTechVariable::GetVariableStatus(name, on) == S_OK && on;
}

}  // namespace mapping
