// The exception barrier of the generator's entry points: no exception reaches
// the host, and the error key of a call that has one says what stopped it.
#pragma once

#include <new>
#include <utility>

#include "host/result.h"
#include "host/text.h"

namespace generation {

// Keys of a call ended by an exception (not in the original key set).
inline constexpr const char* kOutOfMemoryKey = "OutOfMemoryError";
inline constexpr const char* kInternalErrorKey = "InternalError";

// Runs `body`; an exception gives E_OUTOFMEMORY (bad_alloc) or E_FAIL, after
// `recover` has been given that code to put the object back in order.
// Whatever `recover` throws is dropped.
template <class Body, class Recover>
HRESULT Barrier(Body&& body, Recover&& recover) noexcept {
  HRESULT hr = E_FAIL;
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  try {
    recover(hr);
  } catch (...) {
  }
  return hr;
}

// `key` becomes the key of a call ended with `hr` by an exception; it is at
// least emptied, also when memory is short.
inline void SetExceptionKey(ORNUnicodeString& key, HRESULT hr) noexcept {
  key = ORNUnicodeString();
  try {
    key = ORNUnicodeString(hr == E_OUTOFMEMORY ? kOutOfMemoryKey : kInternalErrorKey);
  } catch (...) {
  }
}

}  // namespace generation
