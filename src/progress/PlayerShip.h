#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "progress/ActivatedObjects.h"

namespace starvane {

class FriendlyEntity;
class Unlockable;

/// The player's ship as the code below ships/ sees it: the session controller, the hangar camera
/// and the loadout and unlock code know a ship by its name, fit items to its three mounts and
/// launch it, without depending on the ship classes above them. FriendlyEntity implements it; find
/// it with GetComponent<PlayerShip>() or Ref<FriendlyEntity>::As<PlayerShip>().
class PlayerShip {
 public:
  /// The ship's own class, to pass on in events and handles.
  virtual FriendlyEntity* Ship() = 0;
  /// The ship's component (its object, transform and identity).
  virtual const Component& ShipComponent() const = 0;
  /// The ship's `_entityName`.
  virtual const std::string& ShipName() const = 0;

  // Mounted items of a hangar ship.
  /// Replaces the primary weapon model on every primary mount.
  virtual void ActivatePrimaryWeapon(const Unlockable* unlockable) = 0;
  /// Replaces the secondary weapon model on every secondary mount.
  virtual void ActivateSecondaryWeapon(const Unlockable* unlockable) = 0;
  /// Replaces the shield at the shield mount.
  virtual void ActivateShield(const Unlockable* unlockable) = 0;
  /// Removes the primary models.
  virtual void DeactivatePrimaryWeapon() = 0;
  /// Removes the secondary models.
  virtual void DeactivateSecondaryWeapon() = 0;
  /// Removes the mounted shield.
  virtual void DeactivateShield() = 0;
  /// Whether a primary model is mounted.
  virtual bool GetPrimaryWeaponStatus() = 0;
  /// Whether a secondary model is mounted.
  virtual bool GetSecondaryWeaponStatus() = 0;
  /// Whether a shield is mounted.
  virtual bool GetShieldStatus() const = 0;
  /// The item record of the mounted primary weapon for the selected ship, or none.
  virtual Unlockable* GetPrimaryWeaponUnlockable() const = 0;
  /// The item record of the mounted secondary weapon for the selected ship, or none.
  virtual Unlockable* GetSecondaryWeaponUnlockable() const = 0;
  /// The item record of the mounted shield for the selected ship, or none.
  virtual Unlockable* GetShieldUnlockable() const = 0;
  /// The primary weapon model the ship flies with (`_weaponMesh`), or none.
  virtual GameObject* WeaponMesh() const = 0;
  /// The secondary weapon model the ship flies with (`_specialWeaponMesh`), or none.
  virtual GameObject* SpecialWeaponMesh() const = 0;
  /// The shield item the ship flies with (`_shieldObj`), or none.
  virtual GameObject* ShieldObject() const = 0;

  // Launch of a run's ship copy.
  /// Takes the loadout's item templates as the ship's shield, weapon models and weapons; an empty
  /// slot keeps the ship's own.
  virtual void FitLoadout(const ActivatedObjects::Loadout& loadout) = 0;
  /// Copies the values of the fitted shield item into the ship.
  virtual void FitShieldValues() = 0;
  /// Shows the warp effect at the ship.
  virtual void Warp() = 0;

 protected:
  ~PlayerShip() = default;
};

}  // namespace starvane
