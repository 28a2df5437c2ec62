#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the rating record ("sv-rating.dat").
class RatingData final : public IPersistantData {
  STARVANE_COMPONENT(RatingData)

 public:
  /// Raised after each save.
  static inline Event<> _RatingUpdated;
  /// The kept holder.
  static inline Resettable<RatingData*> control{nullptr};

  /// Scene-set: the player has rated.
  bool rated = false;
  /// Scene-set: how often the request was made.
  int rateCount = 0;

  RatingData() : IPersistantData("sv-rating.dat") {}

  bool Save() override;
  /// Reloads the record; does nothing while `_clearData` is set.
  void Load() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
