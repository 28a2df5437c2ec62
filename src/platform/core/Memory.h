#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace starvane {

#ifdef STARVANE_NO_RECYCLING
/// Whether freed storage and objects are recycled. Off (a build option) every free goes back to the
/// heap and nothing is reused, so that the address sanitizer sees a use after free.
inline constexpr bool kRecycling = false;
#else
/// Whether freed storage and objects are recycled (see STARVANE_NO_RECYCLING).
inline constexpr bool kRecycling = true;
#endif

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

/// Standard-library allocator over the free lists: containers inside objects that are copied and
/// destroyed all through play reuse the storage of those destroyed before them.
template <class T>
struct FreeListStlAllocator {
  using value_type = T;
  FreeListStlAllocator() noexcept = default;
  /// Rebinding copy (all instances share the free lists).
  template <class U>
  FreeListStlAllocator(const FreeListStlAllocator<U>&) noexcept {}
  /// Storage for `n` values.
  T* allocate(std::size_t n) { return static_cast<T*>(FreeListAllocator::Allocate(n * sizeof(T))); }
  /// Hands storage from allocate back to the free lists.
  void deallocate(T* p, std::size_t n) noexcept { FreeListAllocator::Release(p, n * sizeof(T)); }
  /// Any instance can free what another allocated.
  friend bool operator==(const FreeListStlAllocator&, const FreeListStlAllocator&) noexcept { return true; }
};

/// A std::vector whose storage comes from the free lists.
template <class T>
using FreeVector = std::vector<T, FreeListStlAllocator<T>>;

}  // namespace starvane
