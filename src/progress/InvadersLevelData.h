#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the Invaders level records ("sv-sinlevel.dat"): the best record score of every won level.
class InvadersLevelData final : public IPersistantData {
  STARVANE_COMPONENT(InvadersLevelData)

 public:
  /// Raised after each save.
  static inline Event<> _LevelUpdated;
  /// The kept holder.
  static inline Resettable<InvadersLevelData*> control{nullptr};

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<InvadersLevel> levelInfo;

  InvadersLevelData() : IPersistantData("sv-sinlevel.dat") {}

  bool Save() override;
  void Load() override;
  /// The level records.
  SaveList<InvadersLevel>& RetrieveLevels() { return levelInfo; }
  /// Records a won level: keeps a greater stored score, else stores `score`; always saves.
  void AddToLevels(int level, float score);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
