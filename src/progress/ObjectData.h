#pragma once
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

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
