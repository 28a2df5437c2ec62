#include "progress/ObjectData.h"

namespace starvane {

bool ObjectData::Save() { return WriteSave(_unlockedObjects); }

void ObjectData::Load() {
  if (std::optional<SaveList<UnlockableObject>> stored = ReadSave<SaveList<UnlockableObject>>())
    _unlockedObjects = std::move(*stored);
}

void ObjectData::Awake() { KeepSingleton(control, this); }

void ObjectData::Start() {
  if (control.Value() == this) StartUpStep();
}

void ObjectData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
