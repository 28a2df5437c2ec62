/*
 * Keeps the balance in step with its file: reads go through Load first, and changes are saved at
 * once.
 */
#include "progress/ResourceData.h"

#include <string>

#include "platform/services/Log.h"
#include "progress/PromotionalData.h"
#include "progress/UnlockJournal.h"

namespace starvane {

void ResourceData::Load() {
  if (_clearData) return;
  Log::Write("Loading...");
  SaveHolder::Load();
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
  // Without a save file, or with _clearData set, the balance in memory is written out instead of
  // being loaded.
  if (SaveExists() && !_clearData) {
    Load();
  } else {
    Log::Write("Saving...");
    Save();
  }
}

void ResourceData::Start() {
  SaveHolder::Start();
  // Recovery reads and may change the balance, so it follows the start-up step.
  if (control.Value() == this) {
    UnlockJournal::Recover();
    PromotionalData::RecoverClaim();
  }
}

}  // namespace starvane
