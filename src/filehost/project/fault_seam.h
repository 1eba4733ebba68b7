// The fault seam every host call passes: whether a test set up a failure for
// it. Inline, as nearly every host call asks, and with nothing set up each
// answers at once.
#pragma once

#include <string_view>

#include "filehost/project/session.h"

namespace filehost {

// Whether a test asked the named operation ("Class::Operation") to fail;
// with no session open nothing was asked.
inline bool Injected(std::string_view operation) {
  Session* s = Session::Current();
  return s != nullptr && s->GetFaults().ShouldFail(operation);
}

// The same for a call that has nothing to answer from without a session
// (the design-model services): true with none open.
inline bool InjectedOrClosed(std::string_view operation) {
  Session* s = Session::Current();
  return s == nullptr || s->GetFaults().ShouldFail(operation);
}

// Whether a test refused interface `iface` on objects of `late_type`.
inline bool InterfaceRefused(std::string_view late_type, std::string_view iface) {
  Session* s = Session::Current();
  return s != nullptr && s->GetFaults().IsInterfaceRefused(late_type, iface);
}

// Whether a test refused opening `path`.
inline bool FileOpenRefused(std::string_view path) {
  Session* s = Session::Current();
  return s != nullptr && s->GetFaults().IsFileOpenRefused(path);
}

}  // namespace filehost
