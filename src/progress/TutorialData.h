#pragma once
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the completed tutorials ("sv-tutorial.dat").
class TutorialData final : public IPersistantData {
  STARVANE_COMPONENT(TutorialData)

 public:
  /// The kept holder.
  static inline Resettable<TutorialData*> control{nullptr};

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<Tutorial> _tutorialObjects;

  TutorialData() : IPersistantData("sv-tutorial.dat") {}

  bool Save() override;
  void Load() override;

  /// Kept-singleton rule, then the start-up step at once so other components' creation steps find the content.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
