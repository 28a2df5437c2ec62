/*
 * Fills the death screen and handles its retry and advert reward, which is dark matter in Highway
 * and perks otherwise, even when no GameControl exists.
 */
#include "ui/UIDeadGUI.h"

#include "ui/UIFixedFormat.h"

namespace starvane {

void UIDeadGUI::Show() {
  Open();
  if (Text* t = _distanceScore.Get())
    t->SetText(uiformat::F0(static_cast<double>(ScoreManager::_score.Value())) + (IsInvaders() ? "" : "m"));
  FillDarkMatter();
  onCountAdvert.Raise();
}

void UIDeadGUI::OnButtonRestart() {
  // The count is static and outlives the scene, so it is cleared before the reload.
  ScoreManager::_coins = 0;
  GameControl::RestartGame();
  FullVolume();
}

void UIDeadGUI::CompletedAdvertisement() {
  const GameControl* gc = GameControl::_instance;
  if (gc && gc->_gameType == GameControl::GameType::Highway) {
    const int total = ScoreManager::GetFinalCoinTotal();
    ShowCompleted(_outcomeCompletedText + ": " + uiformat::Whole(total) + " additional rewarded");
    CreditAgain(total);
  } else {
    PerkReward();
  }
}

}  // namespace starvane
