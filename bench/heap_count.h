// Every allocation of a benchmark program counted, so that a case can read
// the most heap it held: link heap_count.cpp into the program.
#pragma once

#include <atomic>
#include <cstddef>

namespace bench {

extern std::atomic<std::size_t> g_heap_live;
extern std::atomic<std::size_t> g_heap_peak;

// The heap held now, and the peak counted from here on.
inline std::size_t StartHeapPeak() {
  const std::size_t base = g_heap_live;
  g_heap_peak = base;
  return base;
}

}  // namespace bench
