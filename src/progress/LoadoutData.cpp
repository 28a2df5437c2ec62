#include "progress/LoadoutData.h"

namespace starvane {

bool LoadoutData::Save() { return WriteSave(_shipLoadoutObjects); }

void LoadoutData::Load() {
  if (std::optional<SaveList<ShipLoadout>> stored = ReadSave<SaveList<ShipLoadout>>())
    _shipLoadoutObjects = std::move(*stored);
}

void LoadoutData::Awake() {
  // Only the kept holder: a duplicate writing its initial content would overwrite the file.
  if (KeepSingleton(control, this)) StartUpStep();
}

void LoadoutData::Start() {
  if (control.Value() == this) StartUpStep();
}

void LoadoutData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
