#pragma once
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the ship loadouts ("sv-loadout.dat").
class LoadoutData final : public IPersistantData {
  STARVANE_COMPONENT(LoadoutData)

 public:
  /// The kept holder.
  static inline Resettable<LoadoutData*> control{nullptr};

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<ShipLoadout> _shipLoadoutObjects;

  LoadoutData() : IPersistantData("sv-loadout.dat") {}

  bool Save() override;
  void Load() override;

  /// Kept-singleton rule, then the start-up step at once so other components' creation steps find the content.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
