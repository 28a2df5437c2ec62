#include "input/ControlManager.h"

#include "flow/CameraMenu.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeManager.h"
#include "platform/ui/UISystem.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"

namespace starvane {
namespace {

// Thresholds of the game, as fractions of the screen's shorter side (1080 px on a portrait phone,
// 720 px in a landscape window) and real seconds.
// - A tap drifts a millimetre or two: 2.5 % (27 px, about 9 dp on a 3x phone, close to the
//   platforms' own touch slop). A touch that went further is never a tap, so no drag fires.
// - A lane flick travels a centimetre or more; 5 % (54 px, 3 mm) is reached within the first
//   frames of any flick, so the lane changes while the finger is still moving.
// - 0.6 s for that travel, counted from when the finger starts moving: resting first is fine.
// - Side sectors 35 degrees either side of horizontal, so a thumb's arc of up to 30 degrees still
//   changes lane; up is 20 degrees either side of vertical and the diagonals lie between
//   (every up sector fires the secondary weapon, so their border costs nothing). Down is 40
//   degrees either side of vertical; the 15 degree bands between down and the sides do nothing,
//   because there a guess would waste either the shield or a lane change.
constexpr SwipeSettings kSwipeSettings{
    .minDistanceFraction = 0.05f,
    .maxDuration = 0.6f,
    .tapToleranceFraction = 0.025f,
    .restRadiusFraction = 0.01f,
    .restTime = 0.08f,
    .sideHalfAngle = 35.0f,
    .upHalfAngle = 20.0f,
    .downHalfAngle = 40.0f,
};

}  // namespace

void ControlManager::Awake() {
  instance = this;
  if (Input* input = Input::Current()) input->Swipes().Settings() = kSwipeSettings;
}

void ControlManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

// While the time scale is 0 nothing reaches the game: the paused frame's swipes, taps and key
// releases are dropped rather than kept for the resume.
void ControlManager::CheckInput(FriendlyEntity* entity) {
  _entity = entity;
  if (Time::TimeScale() <= 0) return;
  ProcessSwipes();
  ProcessTouches();
}

// The hangar takes taps too: a tap on the hangar itself (not on a panel or button, not the end
// of a swipe) toggles the unlock view, so the whole set of upgrades is one tap away.
void ControlManager::CheckInput() {
  if (Time::TimeScale() <= 0) return;
  ProcessSwipes();
  ProcessTouches();
}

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
  // Keyboards and game pads have no tap: the space bar (pad A) fires the primary weapon in a run,
  // on the press like any fire button.
  if (Input::GetKeyDown(Key::Space) && session::PlayingOrTutorial()) {
    if (FriendlyEntity* ship = _entity.Get()) ship->ShootWeapon();
  }
  if (Input::TouchCount() < 1) return;
  if (Input::GetTouch(0).phase != TouchPhase::Ended) return;
  if (IsPointerOverUIObject() || SwipeManager::IsSwiping()) return;
  // A finger that travelled beyond the tap tolerance was a gesture, whatever came of it.
  if (!SwipeManager::IsTap(0)) return;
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
bool ControlManager::IsPointerOverUIObject() const { return UIQuery::IsPointerOverUI(); }

}  // namespace starvane
