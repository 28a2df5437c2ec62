#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

class Unlockable;

/// Lists every unlockable item of the menu scene, keeps their unlocked flags and lock markers in
/// step with the stored unlocked set, performs unlocks with dark matter and finds the item a ship
/// may equip under a key.
class UnlockManager final : public Component {
  STARVANE_COMPONENT(UnlockManager)

 public:
  using ItemUnlocked = Event<>;
  /// Raised for every unlocked item each time the flags are brought in step.
  static inline ItemUnlocked _ItemUnlocked;

  /// All items, in the order of every search.
  std::vector<Ref<Unlockable>> _unlockables;

  /// The UnlockManager of the current scene.
  static inline Resettable<UnlockManager*> instance{nullptr};

  /// Adds always-unlocked items and bonus ships to the set, then sets every item's flag and lock markers.
  void IterateAndSetUnlockedObjects();
  /// Unlocks the item on `obj` if the balance covers it; true when it was unlocked and charged.
  bool UnlockObject(GameObject* obj);
  /// UnlockObject for every item carrying `key`, in list order.
  void UnlockObject(const std::string& key);
  /// The first item of `key` that lists the selected ship as compatible, or none.
  GameObject* GetUnlockableObj(const std::string& key) const;
  /// Whether the selected ship's own item is unlocked.
  bool GetSelectedShipUnlockStatus() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
