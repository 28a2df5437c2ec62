#pragma once
#include <cstddef>
#include <cstdint>

namespace starvane {

/// Size-class free lists for objects, components and routine frames: memory freed by destruction is
/// handed to the next object of the same size class, so steady play allocates nothing from the heap.
class FreeListAllocator {
 public:
  /// Returns storage of at least `size` bytes, 16-byte aligned.
  static void* Allocate(std::size_t size);
  /// Returns storage obtained from Allocate with the same size.
  static void Release(void* p, std::size_t size) noexcept;
  /// Bytes currently reserved from the heap by the free lists (for diagnostics).
  static std::size_t ReservedBytes();
};

}  // namespace starvane
