#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the rating record ("sv-rating.dat").
class RatingData final : public SaveHolder<RatingData, Rating> {
  STARVANE_COMPONENT(RatingData)

 public:
  /// Raised after each save.
  static inline Event<> _RatingUpdated;

  /// Scene-set: the player has rated.
  bool rated = false;
  /// Scene-set: how often the request was made.
  int rateCount = 0;

  RatingData() : SaveHolder("sv-rating.dat") {}

  /// Reloads the record; does nothing while `_clearData` is set.
  void Load() override {
    if (!_clearData) SaveHolder::Load();
  }

 private:
  friend SaveHolder;
  Rating Content() const { return Rating{rated, rateCount}; }
  void Restore(Rating stored) {
    rated = stored.rated;
    rateCount = stored.rateCount;
  }
  void Saved() { _RatingUpdated.Raise(); }
};

}  // namespace starvane
