/*
 * Runs the tutorial hints one after another, and shows a controls card during a countdown. Update
 * waits out a delay, shows the hint for `step_`, animates the hand and, once DoneNow sees the
 * action, hides the panel and moves on through Next; steps the ship has no gear for are passed
 * over. `shown_` tells waiting from showing. UIControlsCard works apart from this, driven by the
 * countdown event and a stored preference.
 */
#include "ui/UITutorialHints.h"

#include <cmath>

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "flow/ShipLoader.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeManager.h"
#include "platform/services/Preferences.h"
#include "ships/FriendlyEntity.h"

namespace starvane {
namespace {

struct HintText {
  const char* glyph;
  const char* caption;
  const char* keys;
};

// The hand points up (U+261D); arrows show where a swipe goes.
constexpr HintText kHints[] = {
    {"\u261D", "SWIPE LEFT OR RIGHT", "to change lane  \u00B7  keys \u2190 \u2192"},
    {"\u261D", "TAP THE SCREEN", "to fire  \u00B7  key Space"},
    {"\u261D", "SWIPE UP", "for the special weapon  \u00B7  key \u2191"},
    {"\u261D", "SWIPE DOWN", "to raise the shield  \u00B7  key \u2193"},
};

}  // namespace

bool UITutorialHints::Showing() const {
  const GameObject* panel = _panel.Get();
  return panel && panel->IsActiveSelf();
}

void UITutorialHints::Start() {
  wait_ = _firstDelay;
  if (GameObject* panel = _panel.Get()) panel->SetActive(false);
}

FriendlyEntity* UITutorialHints::Ship() {
  if (!ship_) {
    const GameControl* gc = GameControl::_instance;
    // Prefers the ship GameControl holds and searches the scene only without one; the result is
    // kept in `ship_` and looked up again only when that is empty.
    ship_ = gc && gc->_inGameShip ? gc->_inGameShip.Get() : Engine::Get().FindObjectOfType<FriendlyEntity>();
  }
  return ship_.Get();
}

// A weapon or shield the ship does not carry is not taught.
bool UITutorialHints::Needed(Step step) {
  const FriendlyEntity* ship = Ship();
  switch (step) {
    case Step::Special:
      return ship && ship->_specialWeaponObj;
    case Step::Shield:
      return ship && ship->_shieldObj && ship->_shieldUnlocked;
    default:
      return true;
  }
}

void UITutorialHints::Update() {
  // Outside the tutorial state the clocks stand still, so delays and strokes resume where they
  // stopped.
  if (step_ == Step::Done || GameStateManager::GameState != GameState::Tutorial) return;
  const float dt = Engine::Get().UnscaledDeltaTime();
  clock_ += dt;
  if (!shown_) {
    wait_ -= dt;
    if (wait_ > 0) return;
    if (!Needed(step_)) return Next();
    Show(step_);
    return;
  }
  Animate(clock_);
  if (DoneNow()) {
    if (GameObject* panel = _panel.Get()) panel->SetActive(false);
    Next();
  }
}

void UITutorialHints::Next() {
  shown_ = false;
  wait_ = _gap;
  step_ = static_cast<Step>(static_cast<int>(step_) + 1);
}

void UITutorialHints::Show(Step step) {
  // The step doubles as index into kHints, so both must keep the same order; Done has no entry,
  // and Update returns before it could get here.
  const HintText& h = kHints[static_cast<int>(step)];
  if (Text* t = _handGlyph.Get()) t->SetText(h.glyph);
  if (Text* t = _caption.Get()) t->SetText(h.caption);
  if (Text* t = _keys.Get()) t->SetText(h.keys);
  if (GameObject* panel = _panel.Get()) panel->SetActive(true);
  // DoneNow measures the lane change from here, where the ship was when the hint appeared.
  if (const FriendlyEntity* ship = Ship()) startX_ = ship->GetTransform().Position().x;
  shown_ = true;
  clock_ = 0;
}

// The hand does the gesture: across and back for lanes, a press for firing, a stroke up or down.
void UITutorialHints::Animate(float t) {
  RectTransform* hand = _hand.Get();
  if (!hand) return;
  const float cycle = std::fmod(t, 1.2f) / 1.2f;  // 0..1 per stroke
  glm::vec2 at(0.0f);
  float size = 1;
  switch (step_) {
    case Step::Lanes:
      at.x = std::sin(t * 3.0f) * _sweep;
      break;
    case Step::Fire:
      // The press shrinks the hand from 1 to 0.85 in the first quarter of the stroke and is back
      // at 1 by the half, where (0.5 - 0.25) * 4 = 1.
      size = cycle < 0.25f ? 1.0f - 0.6f * cycle : 0.85f + 0.15f * std::min(1.0f, (cycle - 0.25f) * 4);
      break;
    case Step::Special:
      // With a sweep of 150 the hand goes from -75 to 75, arrives at cycle 0.625, which is 0.75 s,
      // and rests there until the stroke restarts.
      at.y = -_sweep * 0.5f + _sweep * std::min(1.0f, cycle * 1.6f);
      break;
    case Step::Shield:
      at.y = _sweep * 0.5f - _sweep * std::min(1.0f, cycle * 1.6f);
      break;
    case Step::Done:
      break;
  }
  hand->SetAnchoredPosition(at);
  hand->GetTransform().SetLocalScale(glm::vec3(size, size, 1));
}

bool UITutorialHints::DoneNow() {
  const FriendlyEntity* ship = Ship();
  switch (step_) {
    case Step::Lanes:
      // Either direction counts: from a start at 2.0, both 1.6 and 2.4 finish the step.
      return ship && std::fabs(ship->GetTransform().Position().x - startX_) > 0.3f;
    case Step::Fire:
      return Input::GetKeyDown(Key::Space) ||
             (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended && SwipeManager::IsTap(0));
    case Step::Special:
      return Input::GetKeyUp(Key::UpArrow) || SwipeManager::IsSwipingUp() || SwipeManager::IsSwipingUpLeft() ||
             SwipeManager::IsSwipingUpRight();
    case Step::Shield:
      return (ship && ship->_shieldActivated) || Input::GetKeyUp(Key::DownArrow) || SwipeManager::IsSwipingDown();
    case Step::Done:
      break;
  }
  return true;
}

void UIControlsCard::OnEnable() { ShipLoader::onCountdownE.Join<&UIControlsCard::OnCountdown>(this); }

void UIControlsCard::OnDisable() {
  ShipLoader::onCountdownE.Leave<&UIControlsCard::OnCountdown>(this);
  if (GameObject* card = _card.Get()) card->SetActive(false);
}

void UIControlsCard::OnCountdown(const std::string& value) {
  GameObject* card = _card.Get();
  if (!card || _prefKey.empty()) return;
  if (value == "GO") {
    // Remembered only if the card is up at "GO"; a countdown cut off before that leaves the
    // preference unset, so the card can show again.
    if (card->IsActiveSelf()) Preferences::SetInt(_prefKey, 1);
    card->SetActive(false);
  } else if (!Preferences::HasKey(_prefKey)) {
    card->SetActive(true);
  }
}

}  // namespace starvane
