#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the Highway level records ("sv-hwlevel.dat"): the best record score of every won level.
class HighwayLevelData final : public SaveHolder<HighwayLevelData, HighwayLevels> {
  STARVANE_COMPONENT(HighwayLevelData)

 public:
  /// Raised after each save.
  static inline Event<> _LevelUpdated;

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<HighwayLevel> levelInfo;

  HighwayLevelData() : SaveHolder("sv-hwlevel.dat") {}

  /// The level records.
  SaveList<HighwayLevel>& RetrieveLevels() { return levelInfo; }
  /// Records a won level: keeps a greater stored score, else stores `score`; always saves.
  void AddToLevels(int level, float score);

 private:
  friend SaveHolder;
  HighwayLevels Content() const { return HighwayLevels{levelInfo}; }
  // A null stored list reads as no records.
  void Restore(HighwayLevels stored) {
    levelInfo = stored.levels ? std::move(*stored.levels) : SaveList<HighwayLevel>{};
  }
  void Saved() { _LevelUpdated.Raise(); }
};

}  // namespace starvane
