#pragma once
#include <string>

#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the unlocked items ("sv-unlocked.dat").
class ObjectData final : public SaveHolder<ObjectData, SaveList<UnlockableObject>> {
  STARVANE_COMPONENT(ObjectData)

 public:
  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<UnlockableObject> _unlockedObjects;

  ObjectData() : SaveHolder("sv-unlocked.dat") {}

  /// Reloads the set, then adds `name` and saves when it is not there yet; true when it was added.
  bool AddToObject(const std::string& name);
  /// Whether the set holds `name` (exact); an empty set first runs the start-up step.
  bool GetUnlockedObject(const std::string& name);
  /// Whether the last AddToObject added an entry.
  bool Added() const { return _added; }

  /// The start-up step, then an unlock a crash interrupted is completed.
  void Start() override;

 private:
  friend SaveHolder;
  SaveList<UnlockableObject> Content() const { return _unlockedObjects; }
  void Restore(SaveList<UnlockableObject> stored) { _unlockedObjects = std::move(stored); }
  bool Holds(const std::string& name) const;
  bool _added = false;
};

}  // namespace starvane
