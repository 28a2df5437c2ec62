/*
 * Replaces the global allocation operators so that a benchmark can subtract two AllocCount
 * readings and learn how many heap allocations lie between them. The new operators raise one
 * process-wide counter and take memory from the C heap. The deletes give it back with free and
 * leave the counter alone, so it never goes down.
 */
#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocs{0};
}

namespace starvane::bench {
std::uint64_t AllocCount() { return gAllocs.load(std::memory_order_relaxed); }
}  // namespace starvane::bench

// Every heap allocation of the benchmark binary passes through here.
void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for exhaustion here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  const std::size_t al = static_cast<std::size_t>(a);
  // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 32.
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
