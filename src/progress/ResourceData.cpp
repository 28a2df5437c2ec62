#include "progress/ResourceData.h"

#include <string>

#include "platform/services/Log.h"
#include "progress/UnlockJournal.h"

namespace starvane {

bool ResourceData::Save() {
  if (!WriteSave(Resource{_darkMatter})) return false;
  _ResourceUpdated.Raise();
  return true;
}

void ResourceData::Load() {
  if (_clearData) return;
  Log::Write("Loading...");
  if (std::optional<Resource> stored = ReadSave<Resource>()) _darkMatter = stored->_darkMatter;
}

int ResourceData::GetResourceValue() {
  Load();
  return _darkMatter;
}

void ResourceData::SetResourceValue(int value) {
  Log::Write("SetResourceValue: ", std::to_string(value));
  _darkMatter = value;
  Log::Write("SetResourceValue: ", std::to_string(_darkMatter));
  Save();
}

void ResourceData::StartUpStep() {
  if (SaveExists() && !_clearData) {
    Load();
  } else {
    Log::Write("Saving...");
    Save();
  }
}

void ResourceData::Awake() { KeepSingleton(control, this); }

void ResourceData::Start() {
  if (control.Value() != this) return;
  StartUpStep();
  UnlockJournal::Recover();
}

void ResourceData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
