#include "ui/UIWonGUI.h"

#include <algorithm>

#include "progress/DailyRun.h"
#include "progress/HighwayLevelData.h"
#include "ui/UIFixedFormat.h"

namespace starvane {

void UIWonGUI::Show() {
  Open();
  // The level score as the win recorded it.
  if (Text* t = _distanceScore.Get())
    t->SetText(uiformat::General(ScoreManager::_score * static_cast<float>(ScoreManager::_coins)));
  // The HUD showed the score alone: the caption shows how the level score came about.
  if (Text* c = _resultCaption.Get(); c && IsInvaders())
    c->SetText("LEVEL SCORE: " + uiformat::F0(ScoreManager::_score) + " SCORE \u00D7 " +
               uiformat::Whole(ScoreManager::_coins) + " DM");
  FillDarkMatter();
  ScoreManager::SetFinalCoinTotal();
  onCountAdvert.Raise();
}

void UIWonGUI::OnButtonRestart() {
  ScoreManager::_coins = 0;
  if (GameControl* gc = GameControl::_instance) {
    // After the daily run the next level is the one after the player's best, as in the list.
    if (DailyRunState::Active()) {
      DailyRunState::date = std::string();
      int highest = 0;
      if (HighwayLevelData* levels = HighwayLevelData::control)
        for (const auto& record : levels->levelInfo.items)
          if (record) highest = std::max(highest, record->level);
      gc->gameLevel = highest + 1;
    } else {
      gc->gameLevel += 1;
    }
    gc->SetDistance();
  }
  GameControl::RestartGame();
  FullVolume();
}

void UIWonGUI::CompletedAdvertisement() {
  if (IsInvaders()) {
    PerkReward();
    return;
  }
  const int total = ScoreManager::GetFinalCoinTotal();
  // Doubling in 64 bits avoids overflow: a total of 1,500,000,000 gives 3,000,000,000, shown
  // capped at 2,147,483,647.
  ShowCompleted(_outcomeCompletedText + ": " +
                uiformat::Whole(static_cast<int>(std::min<std::int64_t>(2LL * total, INT32_MAX))) + " dm earned");
  // Passes the single total, although the text names the doubled sum.
  CreditAgain(total);
}

}  // namespace starvane
