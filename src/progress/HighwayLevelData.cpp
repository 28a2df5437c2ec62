#include "progress/HighwayLevelData.h"

namespace starvane {

bool HighwayLevelData::Save() {
  if (!WriteSave(HighwayLevels{levelInfo})) return false;
  _LevelUpdated.Raise();
  return true;
}

void HighwayLevelData::Load() {
  std::optional<HighwayLevels> stored = ReadSave<HighwayLevels>();
  if (!stored) return;
  // A null stored list reads as no records.
  levelInfo = stored->levels ? std::move(*stored->levels) : SaveList<HighwayLevel>{};
}

void HighwayLevelData::AddToLevels(int level, float score) {
  AddLevelRecord(levelInfo, level, score);
  Save();
}

void HighwayLevelData::Awake() { KeepSingleton(control, this); }

void HighwayLevelData::Start() {
  if (control.Value() == this) StartUpStep();
}

void HighwayLevelData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
