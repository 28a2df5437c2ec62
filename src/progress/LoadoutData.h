#pragma once
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the ship loadouts ("sv-loadout.dat").
class LoadoutData final : public SaveHolder<LoadoutData, SaveList<ShipLoadout>> {
  STARVANE_COMPONENT(LoadoutData)

 public:
  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<ShipLoadout> _shipLoadoutObjects;

  LoadoutData() : SaveHolder("sv-loadout.dat") {}

 private:
  friend SaveHolder;
  /// Other components' creation steps read the loadouts.
  static constexpr bool kReadyAtCreation = true;
  SaveList<ShipLoadout> Content() const { return _shipLoadoutObjects; }
  void Restore(SaveList<ShipLoadout> stored) { _shipLoadoutObjects = std::move(stored); }
};

}  // namespace starvane
