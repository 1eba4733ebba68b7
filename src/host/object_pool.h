// The memory of host objects (orn::RefCounted's operator new and delete):
// freed blocks kept by size, per thread, for the next object of that size; a
// block freed on another thread joins that thread's list. The sanitizers see
// every block come and go.
#pragma once

#include <cstddef>

namespace orn {

inline constexpr std::size_t kPoolGrain = 16;
inline constexpr std::size_t kPoolClasses = 16;  // blocks up to 256 bytes
inline constexpr std::size_t kPoolKeep = 4096;   // blocks kept per size

}  // namespace orn
