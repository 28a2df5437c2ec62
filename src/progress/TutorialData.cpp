#include "progress/TutorialData.h"

namespace starvane {

bool TutorialData::Save() { return WriteSave(_tutorialObjects); }

void TutorialData::Load() {
  if (std::optional<SaveList<Tutorial>> stored = ReadSave<SaveList<Tutorial>>()) _tutorialObjects = std::move(*stored);
}

void TutorialData::Awake() {
  // Only the kept holder: a duplicate writing its initial content would overwrite the file.
  if (KeepSingleton(control, this)) StartUpStep();
}

void TutorialData::Start() {
  if (control.Value() == this) StartUpStep();
}

void TutorialData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
