#pragma once
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the unlocked items ("sv-unlocked.dat").
class ObjectData final : public SaveHolder<ObjectData, SaveList<UnlockableObject>> {
  STARVANE_COMPONENT(ObjectData)

 public:
  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<UnlockableObject> _unlockedObjects;

  ObjectData() : SaveHolder("sv-unlocked.dat") {}

 private:
  friend SaveHolder;
  SaveList<UnlockableObject> Content() const { return _unlockedObjects; }
  void Restore(SaveList<UnlockableObject> stored) { _unlockedObjects = std::move(stored); }
};

}  // namespace starvane
