#include "input/ControlManager.h"

#include "flow/CameraMenu.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeManager.h"
#include "platform/ui/UISystem.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"

namespace starvane {
namespace {

// Swipe thresholds of the game. A flick for a lane change travels a centimetre or more of glass
// in well under half a second; a tap drifts a millimetre or two. 5 % of the shorter screen side
// (54 px on a 1080 px phone, 36 px in a 720 px high window) lies safely between the two, and 0.6 s
// still counts an unhurried swipe as a swipe instead of letting it fire as a tap.
constexpr float kSwipeMinDistanceFraction = 0.05f;
constexpr float kSwipeMaxDuration = 0.6f;

}  // namespace

void ControlManager::Awake() {
  instance = this;
  if (Input* input = Input::Current()) {
    SwipeSettings& s = input->Swipes().Settings();
    s.minDistanceFraction = kSwipeMinDistanceFraction;
    s.maxDuration = kSwipeMaxDuration;
  }
}

void ControlManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void ControlManager::CheckInput(FriendlyEntity* entity) {
  _entity = entity;
  ProcessSwipes();
  ProcessTouches();
}

void ControlManager::CheckInput() { ProcessSwipes(); }

void ControlManager::ProcessSwipes() {
  if (!enabled) return;
  const GameControl::GameType type = session::Type();
  const bool run = session::PlayingOrTutorial();
  FriendlyEntity* ship = _entity.Get();
  if (type == GameControl::GameType::Menu && session::In(GameState::Menu)) {
    if (Input::GetKeyUp(Key::LeftArrow) || SwipeManager::IsSwipingLeft())
      if (CameraMenu* camera = CameraMenu::instance) camera->MoveCamera(Direction::Left);
    if (Input::GetKeyUp(Key::RightArrow) || SwipeManager::IsSwipingRight())
      if (CameraMenu* camera = CameraMenu::instance) camera->MoveCamera(Direction::Right);
  }
  if ((Input::GetKeyUp(Key::UpArrow) || SwipeManager::IsSwipingUp() || SwipeManager::IsSwipingUpLeft() ||
       SwipeManager::IsSwipingUpRight()) &&
      run && ship)
    ship->ShootSpecial();
  if ((Input::GetKeyUp(Key::DownArrow) || SwipeManager::IsSwipingDown()) && run && ship) ship->ActivateShield();
  if (type == GameControl::GameType::Invaders) {
    const bool playing = session::In(GameState::Playing);
    if ((Input::GetKey(Key::LeftArrow) || SwipeManager::IsSwipingLeft()) && playing && ship) ship->MoveLeft();
    if ((Input::GetKey(Key::RightArrow) || SwipeManager::IsSwipingRight()) && playing && ship) ship->MoveRight();
  }
  if (type == GameControl::GameType::Highway) {
    if ((Input::GetKeyUp(Key::LeftArrow) || SwipeManager::IsSwipingLeft()) && run && ship) ship->MoveLeft();
    if ((Input::GetKeyUp(Key::RightArrow) || SwipeManager::IsSwipingRight()) && run && ship) ship->MoveRight();
  }
}

void ControlManager::ProcessTouches() {
  // Keyboards and game pads have no tap: the space bar (pad A) fires the primary weapon in a run.
  if (Input::GetKeyUp(Key::Space) && session::PlayingOrTutorial()) {
    if (FriendlyEntity* ship = _entity.Get()) ship->ShootWeapon();
  }
  if (Input::TouchCount() < 1) return;
  if (Input::GetTouch(0).phase != TouchPhase::Ended) return;
  if (IsPointerOverUIObject() || SwipeManager::IsSwiping()) return;
  ProcessTouchInputConfirmed();
}

void ControlManager::ProcessTouchInputConfirmed() {
  if (session::PlayingOrTutorial()) {
    if (FriendlyEntity* ship = _entity.Get()) ship->ShootWeapon();
  } else if (session::In(GameState::Menu)) {
    unlockView = !unlockView;
    _UnlockScreenTapped.Raise(unlockView);
  }
}

// The test at the start of the frame, before clicks ran: a button that hides its panel when
// clicked must still count as under the finger that clicked it.
bool ControlManager::IsPointerOverUIObject() const { return UI::IsPointerOverUI(); }

}  // namespace starvane
