#pragma once
#include <string>

#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the unlocked items ("sv-unlocked.dat").
class ObjectData final : public IPersistantData {
  STARVANE_COMPONENT(ObjectData)

 public:
  /// The kept holder.
  static inline Resettable<ObjectData*> control{nullptr};

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<UnlockableObject> _unlockedObjects;

  ObjectData() : IPersistantData("sv-unlocked.dat") {}

  bool Save() override;
  void Load() override;

  /// Reloads the set, then adds `name` and saves when it is not there yet; true when it was added.
  bool AddToObject(const std::string& name);
  /// Whether the set holds `name` (exact); an empty set first runs the start-up step.
  bool GetUnlockedObject(const std::string& name);
  /// Whether the last AddToObject added an entry.
  bool Added() const { return _added; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool Holds(const std::string& name) const;
  bool _added = false;
};

}  // namespace starvane
