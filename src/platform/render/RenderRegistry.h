#pragma once
#include <cstdint>
#include <vector>

namespace starvane {

/// Position of a component in a render registry; copies start unregistered.
class RegistrySlot {
 public:
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
  /// Index in the registry, or -1.
  std::int32_t index = -1;
};

/// Live renderers of one kind, so the render list is gathered without walking the scene. Components
/// join in OnEnable and leave in OnDisable (the engine disables every live component before freeing it).
template <class T>
class RenderRegistry {
 public:
  /// Adds a live component.
  static void Add(T* item, RegistrySlot& slot) {
    if (slot.index >= 0) return;
    auto& list = Items();
    if (list.capacity() == 0) list.reserve(1024);
    slot.index = static_cast<std::int32_t>(list.size());
    list.push_back(item);
  }
  /// Removes a component (order of the others may change).
  static void Remove(RegistrySlot& slot) {
    if (slot.index < 0) return;
    auto& list = Items();
    const auto i = static_cast<std::size_t>(slot.index);
    if (i < list.size()) {
      list[i] = list.back();
      list[i]->RegistrySlotOf().index = slot.index;
      list.pop_back();
    }
    slot.index = -1;
  }
  /// The live components.
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace starvane
