/*
 * Builds the daily run's text lines and starts the run. Both lines and the start work from the UTC
 * day: DailyRun turns it into a level, and RunRecords gives that day's best and the streak. A
 * click passes the chosen run on through DailyRunState and GameControl, then asks for the game to
 * start.
 */
#include "ui/UIDailyRun.h"

#include <cmath>
#include <vector>

#include "flow/GameControl.h"
#include "progress/ActivatedObjects.h"
#include "progress/DailyRun.h"
#include "progress/RunRecords.h"
#include "ui/UIGameSelection.h"
#include "ui/UIMenu.h"
#include "ui/UIRecords.h"

namespace starvane {
namespace {

// Rounds down, so 340.9 reads "340 m" and a distance is never shown before it is reached.
std::string Metres(float m) { return std::to_string(static_cast<long long>(std::floor(m))) + " m"; }

// A best flown with the slower game speed says so.
std::string Assisted(int speed) { return speed < 100 ? " (" + std::to_string(speed) + " % SPEED)" : ""; }

std::string StreakText(int days) {
  if (days <= 0) return "";
  return days == 1 ? "1-DAY STREAK" : std::to_string(days) + "-DAY STREAK";
}

}  // namespace

// Empty when the day has no run. Level 7 with a best of 340.9 at speed 85 and a streak of 3 gives
// "LEVEL 7  ·  TODAY'S BEST 340 m (85 % SPEED)  ·  3-DAY STREAK".
std::string UIDailyRun::ButtonLine(const std::string& today) {
  const auto run = DailyRun::For(today);
  if (!run) return "";
  std::string line = "LEVEL " + std::to_string(run->level);
  if (const auto best = RunRecords::Current().DayBest(today))
    line += "  ·  TODAY'S BEST " + Metres(best->distance) + Assisted(best->speed);
  if (const int streak = RunRecords::Current().Streak(today); streak > 0) line += "  ·  " + StreakText(streak);
  return line;
}

std::string UIDailyRun::HangarLine(const std::string& today) {
  const RunRecords& records = RunRecords::Current();
  const auto best = records.DayBest(today);
  std::string line = best ? "DAILY BEST " + Metres(best->distance) + Assisted(best->speed) : "DAILY RUN TO FLY";
  if (const int streak = records.Streak(today); streak > 0) line += "  ·  " + StreakText(streak);
  return line;
}

void UIDailyRun::Refresh() {
  Text* info = _info.Get();
  if (!info) return;
  const std::string today = DailyRun::TodayUtc();
  info->SetText(_hangarLine ? HangarLine(today) : ButtonLine(today));
}

void UIDailyRun::OnDailyClick() {
  GameControl* gc = GameControl::_instance;
  const auto run = DailyRun::For(DailyRun::TodayUtc());
  // Checked before anything changes, so a failed start leaves the buttons usable.
  if (!gc || !run) return;
  UIMenu::Click();
  // One press starts one run: the selection stays as it is until the run's scene replaces it.
  if (UIGameSelection* sel = UIGameSelection::instance) {
    std::vector<Button*> buttons;
    sel->GetGameObject()->GetComponentsInChildren<Button>(buttons, true);
    for (Button* b : buttons) b->SetInteractable(false);
  }
  if (Slider* s = _loadSlider.Get()) s->GetGameObject()->SetActive(true);
  if (ActivatedObjects* a = ActivatedObjects::instance) a->PreGameStartCheck();
  DailyRunState::date = run->date;
  gc->_gameType = GameControl::GameType::Highway;
  gc->gameLevel = run->level;
  // Neither this call nor PlayGame is handed the level, so the mode and level are stored first.
  gc->SetDistance();
  GameControl::PlayGame(GameControl::GameType::Highway);
}

void UIDailyRun::OnRecordsClick() {
  UIMenu::Click();
  UIRecords* records = _records.Get();
  if (!records) return;
  // Hidden only once the records screen is known to exist; otherwise the player would be left
  // without a screen.
  if (UIGameSelection* sel = UIGameSelection::instance) sel->Hide();
  records->Show();
}

}  // namespace starvane
