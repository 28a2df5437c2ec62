/*
 * Appends finished tutorials to a saved list and answers by linear search whether a key is among
 * them.
 */
#include "progress/TutorialData.h"

namespace starvane {

void TutorialData::CompleteTutorial(const std::string& key) {
  _tutorialObjects.Add(Tutorial{key});
  Save();
}

bool TutorialData::GetTutorialCompleted(std::string_view key) const {
  for (const std::optional<Tutorial>& t : _tutorialObjects.items)
    if (t && t->key && *t->key == key) return true;
  return false;
}

}  // namespace starvane
