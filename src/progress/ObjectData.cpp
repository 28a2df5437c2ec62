/*
 * Keeps the unlocked names in a list that is searched linearly by exact match, with null entries
 * and null names skipped.
 */
#include "progress/ObjectData.h"

#include "progress/UnlockJournal.h"

namespace starvane {

bool ObjectData::Holds(const std::string& name) const {
  for (const std::optional<UnlockableObject>& entry : _unlockedObjects.items)
    if (entry && entry->_name && *entry->_name == name) return true;
  return false;
}

bool ObjectData::AddToObject(const std::string& name) {
  // Reloading comes before the duplicate check, so the check and the later save work on the
  // reloaded list.
  Load();
  _added = false;
  if (Holds(name)) return false;
  _unlockedObjects.Add(UnlockableObject{name});
  _added = true;
  Save();
  return true;
}

bool ObjectData::GetUnlockedObject(const std::string& name) {
  if (_unlockedObjects.items.empty()) StartUpStep();
  return Holds(name);
}

void ObjectData::Start() {
  SaveHolder::Start();
  if (control.Value() == this) UnlockJournal::Recover();
}

}  // namespace starvane
