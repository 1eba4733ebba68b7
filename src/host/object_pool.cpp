// The pool behind host objects' operator new and delete.
#include "host/object_pool.h"

#include <cstdint>
#include <new>

#include "host/startup_tls.h"
#include "host/unknown.h"

namespace {

using orn::kPoolClasses;
using orn::kPoolGrain;
using orn::kPoolKeep;

#if defined(__SANITIZE_ADDRESS__)
#define PCFGEN_POOL_OBJECTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCFGEN_POOL_OBJECTS 0
#endif
#endif
#ifndef PCFGEN_POOL_OBJECTS
#define PCFGEN_POOL_OBJECTS 1
#endif

struct FreeBlock {
  FreeBlock* next;
};

// Trivial, so that reaching it costs no initialisation check; the
// releaser is made the first time the thread keeps a block.
struct Pool {
  FreeBlock* free[kPoolClasses];
  std::uint32_t count[kPoolClasses];
  bool releaser;  // made: the blocks go back to the heap when the thread ends
  bool gone;      // ended: objects freed by later destructors go straight back
};
ORN_STARTUP_TLS thread_local Pool t_pool{};

struct PoolReleaser {
  ~PoolReleaser() {
    Pool& pool = t_pool;
    pool.gone = true;
    for (FreeBlock*& list : pool.free)
      while (FreeBlock* b = list) {
        list = b->next;
        ::operator delete(b);
      }
  }
};
ORN_STARTUP_TLS thread_local PoolReleaser t_releaser;

// Makes the releaser, once a thread: kept out of the way of the hot path.
[[gnu::noinline]] void KeepReleaser(Pool& pool) {
  pool.releaser = true;
  (void)&t_releaser;
}

}  // namespace

void* orn::RefCounted::operator new(std::size_t size) {
  const std::size_t c = (size - 1) / kPoolGrain;
  if (PCFGEN_POOL_OBJECTS && c < kPoolClasses) {
    Pool& pool = t_pool;
    if (FreeBlock* b = pool.free[c]) {
      pool.free[c] = b->next;
      --pool.count[c];
      return b;
    }
    return ::operator new((c + 1) * kPoolGrain);
  }
  return ::operator new(size);
}

void orn::RefCounted::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  const std::size_t c = (size - 1) / kPoolGrain;
  if (PCFGEN_POOL_OBJECTS && c < kPoolClasses) {
    Pool& pool = t_pool;
    if (!pool.gone && pool.count[c] < kPoolKeep) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = pool.free[c];
      pool.free[c] = b;
      ++pool.count[c];
      if (!pool.releaser) [[unlikely]]
        KeepReleaser(pool);
      return;
    }
    ::operator delete(p);
    return;
  }
  ::operator delete(p);
}
