#pragma once
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the completed tutorials ("sv-tutorial.dat").
class TutorialData final : public SaveHolder<TutorialData, SaveList<Tutorial>> {
  STARVANE_COMPONENT(TutorialData)

 public:
  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<Tutorial> _tutorialObjects;

  TutorialData() : SaveHolder("sv-tutorial.dat") {}

  /// Appends a record of the completed key `key` and saves (no duplicate check).
  void CompleteTutorial(const std::string& key);
  /// Whether a record's key equals `key` exactly (in memory, as loaded at creation).
  bool GetTutorialCompleted(std::string_view key) const;

 private:
  friend SaveHolder;
  /// Other components' creation steps read the completed tutorials.
  static constexpr bool kReadyAtCreation = true;
  SaveList<Tutorial> Content() const { return _tutorialObjects; }
  void Restore(SaveList<Tutorial> stored) { _tutorialObjects = std::move(stored); }
};

}  // namespace starvane
