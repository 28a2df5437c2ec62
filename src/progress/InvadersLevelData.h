#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the Invaders level records ("sv-sinlevel.dat"): the best record score of every won level.
class InvadersLevelData final : public SaveHolder<InvadersLevelData, InvadersLevels> {
  STARVANE_COMPONENT(InvadersLevelData)

 public:
  /// Raised after each save.
  static inline Event<> _LevelUpdated;

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<InvadersLevel> levelInfo;

  InvadersLevelData() : SaveHolder("sv-sinlevel.dat") {}

  /// The level records.
  SaveList<InvadersLevel>& RetrieveLevels() { return levelInfo; }
  /// Records a won level: keeps a greater stored score, else stores `score`; always saves.
  void AddToLevels(int level, float score);

 private:
  friend SaveHolder;
  InvadersLevels Content() const { return InvadersLevels{levelInfo}; }
  // A null stored list reads as no records.
  void Restore(InvadersLevels stored) {
    levelInfo = stored.levels ? std::move(*stored.levels) : SaveList<InvadersLevel>{};
  }
  void Saved() { _LevelUpdated.Raise(); }
};

}  // namespace starvane
