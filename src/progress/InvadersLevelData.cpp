#include "progress/InvadersLevelData.h"

namespace starvane {

bool InvadersLevelData::Save() {
  if (!WriteSave(InvadersLevels{levelInfo})) return false;
  _LevelUpdated.Raise();
  return true;
}

void InvadersLevelData::Load() {
  std::optional<InvadersLevels> stored = ReadSave<InvadersLevels>();
  if (!stored) return;
  // A null stored list reads as no records.
  levelInfo = stored->levels ? std::move(*stored->levels) : SaveList<InvadersLevel>{};
}

void InvadersLevelData::AddToLevels(int level, float score) {
  AddLevelRecord(levelInfo, level, score);
  Save();
}

void InvadersLevelData::Awake() { KeepSingleton(control, this); }

void InvadersLevelData::Start() {
  if (control.Value() == this) StartUpStep();
}

void InvadersLevelData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
