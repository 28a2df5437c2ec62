/*
 * Serves blocks of up to 4096 bytes from one linked free list per 16-byte size class, and passes
 * larger requests, or every request when recycling is off, straight to the heap. Allocate pops a
 * list and calls Refill when it is empty; Release pushes the block back. No size is stored with a
 * block, so Release must get the size that was given to Allocate.
 */
#include "platform/core/Memory.h"

#include <new>
#include <vector>

namespace starvane {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 4096;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeNode {
  FreeNode* next;
};

struct Lists {
  // A class number is the block size in granules, so heads[0] stays unused.
  FreeNode* heads[kClasses + 1] = {};
  std::size_t reserved = 0;
};

Lists& State() {
  // Never destroyed: objects may be released during static destruction.
  static Lists* lists = new Lists();
  return *lists;
}

void Refill(Lists& s, std::size_t cls) {
  const std::size_t blockSize = cls * kGranule;
  const std::size_t count = blockSize >= kChunkBytes / 4 ? 4 : kChunkBytes / blockSize;
  char* chunk = static_cast<char*>(::operator new (blockSize* count, std::align_val_t{kGranule}));
  s.reserved += blockSize * count;
  for (std::size_t i = 0; i < count; ++i) {
    auto* node = reinterpret_cast<FreeNode*>(chunk + i * blockSize);
    node->next = s.heads[cls];
    s.heads[cls] = node;
  }
}

}  // namespace

void* FreeListAllocator::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (!kRecycling || size > kMaxPooled) return ::operator new (size, std::align_val_t{kGranule});
  // Rounds up to whole granules: 40 bytes give (40 + 15) / 16 = 3, a 48-byte block.
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  Lists& s = State();
  if (!s.heads[cls]) Refill(s, cls);
  FreeNode* node = s.heads[cls];
  s.heads[cls] = node->next;
  return node;
}

void FreeListAllocator::Release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
  if (!kRecycling || size > kMaxPooled) {
    ::operator delete (p, std::align_val_t{kGranule});
    return;
  }
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  Lists& s = State();
  auto* node = static_cast<FreeNode*>(p);
  node->next = s.heads[cls];
  s.heads[cls] = node;
}

std::size_t FreeListAllocator::ReservedBytes() { return State().reserved; }

}  // namespace starvane
