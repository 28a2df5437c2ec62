#pragma once
#include <string>

#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

class PlayerShip;
class Unlockable;

/// Holder of the ship loadouts ("sv-loadout.dat").
class LoadoutData final : public SaveHolder<LoadoutData, SaveList<ShipLoadout>> {
  STARVANE_COMPONENT(LoadoutData)

 public:
  /// Raised after each save.
  static inline Event<> _LoadoutUpdated;

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<ShipLoadout> _shipLoadoutObjects;

  LoadoutData() : SaveHolder("sv-loadout.dat") {}

  /// Whether a record belongs to the ship (by `_entityName`).
  bool GetShipExistsStatus(const PlayerShip* ship) const;
  /// Records the item under its kind in the ship's loadout (a new record if the ship has none), then
  /// saves when that changed the loadouts.
  void AddToLoadout(const PlayerShip* ship, const Unlockable* item);
  /// Records as AddToLoadout does, without saving; whether the loadouts changed.
  bool Record(const PlayerShip* ship, const Unlockable* item);
  /// Primary key of the first record of `shipName`: empty when there is none (an empty list reloads first).
  std::string GetPrimaryUnlockKey(const std::string& shipName);
  /// Secondary key, as GetPrimaryUnlockKey.
  std::string GetSecondaryUnlockKey(const std::string& shipName);
  /// Shield key, as GetPrimaryUnlockKey.
  std::string GetDefenceUnlockKey(const std::string& shipName);

 private:
  friend SaveHolder;
  /// Other components' creation steps read the loadouts.
  static constexpr bool kReadyAtCreation = true;
  SaveList<ShipLoadout> Content() const { return _shipLoadoutObjects; }
  void Saved() { _LoadoutUpdated.Raise(); }
  void Restore(SaveList<ShipLoadout> stored) { _shipLoadoutObjects = std::move(stored); }
  std::string KeyOf(const std::string& shipName, std::optional<std::string> ShipLoadout::*field);
};

}  // namespace starvane
