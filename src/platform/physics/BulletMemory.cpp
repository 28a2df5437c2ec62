#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Memory.h"

namespace starvane::physics {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 2048;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::uint32_t kMagic = 0x5B17A110u;

// Sits right before every payload. `base` is last so that a block from Bullet's default aligned
// allocator (which keeps its raw pointer just before the payload) can still be freed correctly.
struct Header {
  std::uint32_t magic;
  std::uint32_t cls;  // 0 for a block straight from the heap
#if UINTPTR_MAX == 0xFFFFFFFFu
  std::uint32_t pad;  // 32-bit pointers (WebAssembly): the header still fills a granule
#endif
  void* base;
};
static_assert(sizeof(Header) == kGranule);

struct FreeBlock {
  FreeBlock* next;
};

struct State {
  FreeBlock* heads[kClasses + 1] = {};
  std::uint64_t heapRequests = 0;
  bool installed = false;
};

State& Lists() {
  // Never destroyed: Bullet objects may be released during static destruction.
  static State* state = new State();
  return *state;
}

void Refill(State& s, std::size_t cls) {
  const std::size_t blockSize = kGranule + cls * kGranule;
  const std::size_t count = kChunkBytes / blockSize;
  char* chunk = static_cast<char*>(std::aligned_alloc(kGranule, blockSize * count));
  if (!chunk) std::abort();
  ++s.heapRequests;
  for (std::size_t i = 0; i < count; ++i) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
    b->next = s.heads[cls];
    s.heads[cls] = b;
  }
}

void* Allocate(std::size_t size, int alignment) {
  State& s = Lists();
  const std::size_t align = alignment > static_cast<int>(kGranule) ? static_cast<std::size_t>(alignment) : kGranule;
  if (size == 0) size = 1;
  if (size > kMaxPooled || align > kGranule) {
    const std::size_t total = (align + size + align - 1) / align * align;
    char* base = static_cast<char*>(std::aligned_alloc(align, total));
    if (!base) std::abort();
    ++s.heapRequests;
    auto* h = reinterpret_cast<Header*>(base + align - sizeof(Header));
    h->magic = kMagic;
    h->cls = 0;
    h->base = base;
    return base + align;
  }
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  if (!s.heads[cls]) Refill(s, cls);
  FreeBlock* b = s.heads[cls];
  s.heads[cls] = b->next;
  auto* h = reinterpret_cast<Header*>(b);
  h->magic = kMagic;
  h->cls = static_cast<std::uint32_t>(cls);
  h->base = b;
  return h + 1;
}

void Release(void* p) {
  if (!p) return;
  const Header* h = static_cast<const Header*>(p) - 1;
  if (h->magic != kMagic || h->cls == 0 || h->cls > kClasses) {
    std::free(h->base);
    return;
  }
  // Read the header before the free-list link overwrites it.
  const std::uint32_t cls = h->cls;
  State& s = Lists();
  auto* b = static_cast<FreeBlock*>(h->base);
  b->next = s.heads[cls];
  s.heads[cls] = b;
}

}  // namespace

void InstallBulletAllocator() {
  // Without recycling Bullet keeps its own allocator, so that the address sanitizer sees its frees.
  if (!kRecycling) return;
  State& s = Lists();
  if (s.installed) return;
  s.installed = true;
  btAlignedAllocSetCustomAligned(&Allocate, &Release);
}

std::uint64_t BulletHeapRequests() { return Lists().heapRequests; }

}  // namespace starvane::physics
