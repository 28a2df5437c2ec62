/*
 * Fills the death screen and handles its retry and its advert reward. Show reads the finished run
 * from ScoreManager's statics and the cause of death from the ship, using the panel, dark-matter
 * and reward helpers of UIEndScreen. Invaders results are plain numbers, the others carry an "m".
 */
#include "ui/UIDeadGUI.h"

#include "ships/FriendlyEntity.h"
#include "ui/UIFixedFormat.h"

namespace starvane {
namespace {

DamageCause CauseOfDeath() {
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* ship = gc ? gc->_inGameShip.Get() : nullptr;
  // Falls back to a scene search when the controller is missing or holds no ship; with no ship at
  // all the cause is None.
  if (!ship) ship = Engine::Get().FindObjectOfType<FriendlyEntity>();
  return ship ? ship->_lastDamageCause : DamageCause::None;
}

}  // namespace

const char* UIDeadGUI::CauseText(DamageCause cause) {
  switch (cause) {
    case DamageCause::Obstacle:
      return "Crashed into an obstacle";
    case DamageCause::ForceField:
      return "Flew into a force field";
    case DamageCause::Mine:
      return "Hit a mine";
    case DamageCause::EnemyShot:
      return "Shot down by an enemy ship";
    case DamageCause::BossShot:
      return "Shot down by the boss";
    case DamageCause::Collision:
      return "Rammed by an enemy ship";
    case DamageCause::Formation:
      return "The formation broke through";
    case DamageCause::None:
      break;
  }
  return "The ship was lost";
}

void UIDeadGUI::Show() {
  Open();
  const char* unit = IsInvaders() ? "" : "m";
  const float score = ScoreManager::_score;
  if (Text* t = _distanceScore.Get()) t->SetText(uiformat::F0(static_cast<double>(score)) + unit);
  if (Text* t = _causeText.Get()) t->SetText(CauseText(CauseOfDeath()));
  if (Text* t = _bestText.Get()) {
    // The high score was stored at the death, so a new best reads as equal to this run.
    const float best = IsInvaders() ? ScoreManager::GetHighScoreInvaders() : ScoreManager::GetHighScoreLanes();
    // With a previous score of 300, a run of 340 is a new best; flying 340 again is not, since 340
    // < 340 fails. A score of 0 never counts.
    const bool newBest = score > 0 && score >= best && ScoreManager::_previousScore < score;
    t->SetText(newBest ? std::string("NEW BEST!") : "BEST " + uiformat::F0(static_cast<double>(best)) + unit);
  }
  FillDarkMatter();
  onCountAdvert.Raise();
}

void UIDeadGUI::OnButtonRestart() {
  // The count is static, so it does not go away with the old scene's objects.
  ScoreManager::_coins = 0;
  GameControl::RestartGame();
  FullVolume();
}

void UIDeadGUI::CompletedAdvertisement() {
  const GameControl* gc = GameControl::_instance;
  if (gc && gc->_gameType == GameControl::GameType::Highway) {
    // Read once, so the amount shown and the amount credited agree: a total of 120 takes a balance
    // of 500 to 620.
    const int total = ScoreManager::GetFinalCoinTotal();
    ShowCompleted(_outcomeCompletedText + ": " + uiformat::Whole(total) + " additional rewarded");
    CreditAgain(total);
  } else {
    PerkReward();
  }
}

}  // namespace starvane
