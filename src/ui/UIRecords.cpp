/*
 * Fills two fixed sets of rows from the best runs, reading them anew each time the screen is
 * shown.
 */
#include "ui/UIRecords.h"

#include <cmath>
#include <string>

#include "progress/RunRecords.h"
#include "ui/UIGameSelection.h"
#include "ui/UIMenu.h"

namespace starvane {

void UIRecords::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIRecords::Show() {
  UIScreen::Show();
  Fill(_highway, static_cast<int>(RunRecords::Mode::Highway), _highwayEmpty.Get());
  Fill(_invaders, static_cast<int>(RunRecords::Mode::Invaders), _invadersEmpty.Get());
}

// The number of rows sets the limit: with ten rows and three runs, the first three are filled and
// the other seven hidden. Hidden rows are skipped before `top[i]` is read, which would be out of
// range for them.
void UIRecords::Fill(std::vector<Row>& rows, int mode, Text* empty) {
  const auto& top = RunRecords::Current().Top(static_cast<RunRecords::Mode>(mode));
  const bool highway = mode == static_cast<int>(RunRecords::Mode::Highway);
  if (empty) empty->GetGameObject()->SetActive(top.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    const bool shown = i < top.size();
    for (Text* t : {row.rank.Get(), row.value.Get(), row.what.Get(), row.date.Get()})
      if (t) t->GetGameObject()->SetActive(shown);
    if (!shown) continue;
    const RunRecords::Entry& e = top[i];
    // Rounds down, so a run of 1234.9 reads 1234 and never claims a metre or point not reached.
    const std::string value = std::to_string(static_cast<long long>(std::floor(e.value)));
    if (Text* t = row.rank.Get()) t->SetText(std::to_string(i + 1));
    if (Text* t = row.value.Get()) t->SetText(highway ? value + " m" : value);
    std::string what = e.daily ? "DAILY · LEVEL " : "LEVEL ";
    what += std::to_string(e.level) + " · " + e.ship;
    // Only runs slowed below 100 mention their speed: 80 adds "80 % SPEED", 100 adds nothing.
    if (e.speed < 100) what += " · " + std::to_string(e.speed) + " % SPEED";
    if (Text* t = row.what.Get()) t->SetText(what);
    if (Text* t = row.date.Get()) t->SetText(e.date);
  }
}

void UIRecords::OnButtonReturn() {
  UIMenu::Click();
  Hide();
  screens::Show<UIGameSelection>();
}

}  // namespace starvane
