// The program's operator new and delete, counting what each block holds.
#include "heap_count.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace bench {

std::atomic<std::size_t> g_heap_live{0};
std::atomic<std::size_t> g_heap_peak{0};

}  // namespace bench

void* operator new(std::size_t n) {
  // A zero size asks for one byte, since malloc(0) may return null and would then look like a
  // failure.
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t live = bench::g_heap_live += malloc_usable_size(p);
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
  // value.
  for (std::size_t peak = bench::g_heap_peak; live > peak && !bench::g_heap_peak.compare_exchange_weak(peak, live);) {
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  // The size must be read before the block is freed.
  bench::g_heap_live -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
