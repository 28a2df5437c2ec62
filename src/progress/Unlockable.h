#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace starvane {

class FriendlyEntity;
class Weapon;

/// An item that can be unlocked with dark matter and fitted: a ship, a primary or secondary weapon
/// or a shield. It sits on the item's object (a weapon model, a shield, a ship), so that a mounted
/// copy still tells which item it is.
class Unlockable final : public Component {
  STARVANE_COMPONENT(Unlockable)

 public:
  /// Kind of item.
  enum class UnlockType { Primary = 0, Secondary = 1, Shield = 2, Ship = 3, BonusShip = 4 };

  /// Name shown on the screens.
  std::string _displayName;
  /// The key stored in the unlocked set and in loadouts; items sharing a key unlock together.
  std::string _unlockKey;
  /// Sprite shown on the screens.
  std::string _icon;
  /// Price in dark matter.
  int _cost = 0;
  UnlockType _unlockType = UnlockType::Primary;
  /// Lock marker shown at the item's hangar positions while it is locked.
  Ref<GameObject> _lockedVisuals;
  /// Current state, kept by the UnlockManager.
  bool _unlocked = false;
  /// Unlocked from the start.
  bool _alwaysUnlocked = false;
  /// Ships that may equip the item (weapons and shields), matched by `_entityName`.
  std::vector<Ref<FriendlyEntity>> _compatibleShips;
  /// The weapon the item fits to the ship.
  Ref<Weapon> _linkedWeaponObj;
  std::string _description;
  std::string _stats1, _stats1head, _stats2, _stats2head, _stats3, _stats3head;

  /// Whether `_compatibleShips` lists a ship named `entityName`.
  bool CompatibleWith(const std::string& entityName) const;
};

}  // namespace starvane
