/*
 * Maps tutorial keys to the names kept by TutorialData and passes completions and queries on to
 * it, while activation goes out only as an event. Without a TutorialData holder, queries answer
 * false and completions are dropped.
 */
#include "progress/TutorialManager.h"

#include <string>

#include "progress/TutorialData.h"

namespace starvane {

std::string_view TutorialManager::KeyName(TutorialKey key) {
  switch (key) {
    case TutorialKey::Swipe:
      return "Swipe";
    case TutorialKey::Shield:
      return "Shield";
    case TutorialKey::PrimaryWeapon:
      return "PrimaryWeapon";
    case TutorialKey::SecondaryWeapon:
      return "SecondaryWeapon";
    case TutorialKey::Tutorial:
      return "Tutorial";
  }
  return "";
}

void TutorialManager::Awake() { instance = this; }

void TutorialManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

bool TutorialManager::GetTutorialCompletedStatus(TutorialKey key) const {
  const TutorialData* data = TutorialData::control;
  return data && data->GetTutorialCompleted(KeyName(key));
}

void TutorialManager::CompleteTutorial(TutorialKey key) {
  TutorialData* data = TutorialData::control;
  // TutorialData appends without looking for duplicates, so this test is what keeps a key to one
  // record.
  if (!data || GetTutorialCompletedStatus(key)) return;
  data->CompleteTutorial(std::string(KeyName(key)));
}

void TutorialManager::ActivateTutorial(TutorialKey key) { _TutorialModeActivated.Raise(key); }

}  // namespace starvane
