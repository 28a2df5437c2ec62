#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the Highway level records ("sv-hwlevel.dat"): the best record score of every won level.
class HighwayLevelData final : public IPersistantData {
  STARVANE_COMPONENT(HighwayLevelData)

 public:
  /// Raised after each save.
  static inline Event<> _LevelUpdated;
  /// The kept holder.
  static inline Resettable<HighwayLevelData*> control{nullptr};

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<HighwayLevel> levelInfo;

  HighwayLevelData() : IPersistantData("sv-hwlevel.dat") {}

  bool Save() override;
  void Load() override;
  /// The level records.
  SaveList<HighwayLevel>& RetrieveLevels() { return levelInfo; }
  /// Records a won level: keeps a greater stored score, else stores `score`; always saves.
  void AddToLevels(int level, float score);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
