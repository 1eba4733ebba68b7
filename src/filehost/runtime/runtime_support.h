// Helpers shared by the runtime services: the session they answer from, the
// failure injection seam (fault_seam.h) and the exception barrier of each entry point.
#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/guarded.h"
#include "host/result.h"

namespace filehost::runtime {

// The settings of the current session, or null when no project is open.
inline Settings* CurrentSettings() {
  Session* s = Session::Current();
  return s ? &s->GetSettings() : nullptr;
}

using orn::Guarded;

}  // namespace filehost::runtime
