// The exception barrier of every host interface entry point: no exception
// crosses a host interface, it becomes a result code.
#pragma once

#include <new>

#include "host/result.h"

namespace orn {

// Runs `body` and returns its result; E_OUTOFMEMORY for bad_alloc, E_FAIL
// for any other exception.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace orn
