#include "input/ControlManager.h"

#include <algorithm>
#include <cmath>

#include "flow/CameraMenu.h"
#include "input/KeyBindings.h"
#include "platform/input/Input.h"
#include "platform/input/SwipeManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"
#include "progress/Accessibility.h"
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

// The x on the player's line under a screen point. That line runs across the strip at the ship's
// depth, parallel to the screen, so its pixels map to x linearly; without a camera the screen's
// width spans the strip.
float SideAt(glm::vec2 point, const FriendlyEntity& ship) {
  const glm::vec2 size = Input::ScreenSize();
  const float limit = FriendlyEntity::SideStepLimit();
  if (size.x <= 0 || size.y <= 0) return 0;
  const glm::vec3 p = ship.GetTransform().Position();
  if (const Camera* cam = Camera::Main()) {
    const float aspect = size.x / size.y;
    const glm::vec3 a = cam->WorldToViewportPoint({p.x - 1, p.y, p.z}, aspect);
    const glm::vec3 b = cam->WorldToViewportPoint({p.x + 1, p.y, p.z}, aspect);
    const float span = (b.x - a.x) * size.x;  // pixels per two units
    if (a.z > 0 && b.z > 0 && std::abs(span) > 1) return p.x - 1 + 2 * (point.x - a.x * size.x) / span;
  }
  return (point.x / size.x * 2 - 1) * limit;
}

bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

}  // namespace

void ControlManager::Awake() {
  instance = this;
  if (Input* input = Input::Current()) input->Swipes().Settings() = kSwipeSettings;
}

void ControlManager::OnEnable() {
  FriendlyEntity::onInputE.Join<&ControlManager::OnShipInput>(this);
  GameControl::onHangarInputE.Join<&ControlManager::OnHangarInput>(this);
}

void ControlManager::OnDisable() {
  FriendlyEntity::onInputE.Leave<&ControlManager::OnShipInput>(this);
  GameControl::onHangarInputE.Leave<&ControlManager::OnHangarInput>(this);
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
  using A = KeyBindings::Action;
  const Key left = KeyBindings::Get(A::Left), right = KeyBindings::Get(A::Right);
  if ((Input::GetKeyUp(KeyBindings::Get(A::Secondary)) || SwipeManager::IsSwipingUp() ||
       SwipeManager::IsSwipingUpLeft() || SwipeManager::IsSwipingUpRight()) &&
      run && ship)
    ship->ShootSpecial();
  if ((Input::GetKeyUp(KeyBindings::Get(A::Shield)) || SwipeManager::IsSwipingDown()) && run && ship)
    ship->ActivateShield();
  if (type == GameControl::GameType::Invaders) {
    const bool playing = session::In(GameState::Playing);
    if (Input::GetKey(left) && playing && ship) ship->MoveLeft();
    if (Input::GetKey(right) && playing && ship) ship->MoveRight();
    if (playing && ship)
      ProcessInvadersTouches(*ship);
    else
      steering_ = flicking_ = false;
  }
  if (type == GameControl::GameType::Highway) {
    if ((Input::GetKeyUp(left) || SwipeManager::IsSwipingLeft()) && run && ship) ship->MoveLeft();
    if ((Input::GetKeyUp(right) || SwipeManager::IsSwipingRight()) && run && ship) ship->MoveRight();
  }
}

// A finger held on the screen steers: the ship heads for the finger's side position at the touch
// side speed and stops when it is lifted. A flick (a side swipe) steps a fixed distance instead,
// unless the finger stays down, when it was the start of a drag.
void ControlManager::ProcessInvadersTouches(FriendlyEntity& ship) {
  const float step = _touchSideSpeed * Time::DeltaTime();
  if (const Touch* steer = SteeringTouch()) {
    flicking_ = false;
    ship.SideStepToward(SideAt(steer->position, ship), step);
    return;
  }
  const bool left = SwipeManager::IsSwipingLeft();
  if (left || SwipeManager::IsSwipingRight()) StepSide(left);
  if (!flicking_) return;
  ship.SideStepToward(flickTarget_, step);
  if (std::abs(ship.GetTransform().Position().x - flickTarget_) < 1e-4f) flicking_ = false;
}

void ControlManager::StepSide(bool left) {
  const FriendlyEntity* ship = _entity.Get();
  if (!ship) return;
  const float limit = FriendlyEntity::SideStepLimit();
  const float from = flicking_ ? flickTarget_ : ship->GetTransform().Position().x;
  flickTarget_ = std::clamp(from + (left ? -_flickDistance : _flickDistance), -limit, limit);
  flicking_ = true;
}

// The finger the ship follows: the one already followed while it is down, else the first that
// has been held long enough to be neither a tap nor a flick and did not touch down on the HUD.
const Touch* ControlManager::SteeringTouch() {
  const Input* in = Input::Current();
  if (!in) return nullptr;
  const Touch* touches = in->Touches();
  const int count = in->Count();
  if (steering_) {
    for (int i = 0; i < count; ++i)
      if (touches[i].fingerId == steerFinger_ && !Lifted(touches[i])) return &touches[i];
    steering_ = false;
  }
  for (int i = 0; i < count; ++i) {
    const Touch& t = touches[i];
    if (Lifted(t)) continue;
    const float wait = SwipeManager::HasSwiped(i) ? _flickToSteer : _holdToSteer;
    // Slack for the clock's float steps: a hold of exactly the wait counts.
    if (in->Clock() - t.startTime + 1e-6 < wait) continue;
    if (UIQuery::RaycastAt(t.startPosition)) continue;
    steering_ = true;
    steerFinger_ = t.fingerId;
    return &t;
  }
  return nullptr;
}

// Invaders is played with two thumbs, one steering while the other taps: any finger's lift
// that is a tap fires, not only the first finger's.
bool ControlManager::ProcessAnyTap() {
  const Input* in = Input::Current();
  if (!in) return false;
  for (int i = 0; i < in->Count(); ++i) {
    const Touch& t = in->Touches()[i];
    if (t.phase != TouchPhase::Ended || !SwipeManager::IsTap(i)) continue;
    const bool overUI = i == 0 ? IsPointerOverUIObject() : UIQuery::RaycastAt(t.position) != nullptr;
    if (!overUI) return true;
  }
  return false;
}

// A finger resting on the screen, not on a button: held fire.
bool ControlManager::HeldFinger() const {
  if (Input::TouchCount() < 1) return false;
  const TouchPhase phase = Input::GetTouch(0).phase;
  return (phase == TouchPhase::Stationary || phase == TouchPhase::Moved) && !SwipeManager::IsSwiping() &&
         !IsPointerOverUIObject();
}

void ControlManager::ProcessTouches() {
  // Keyboards and game pads have no tap: the space bar (pad A) fires the primary weapon in a run,
  // on the press like any fire button.
  const Key fire = KeyBindings::Get(KeyBindings::Action::Fire);
  // With hold to fire a held key (or a finger held off the buttons) keeps firing at the weapon's
  // own rate; otherwise each press is one shot.
  const bool held = Accessibility::HoldFire() && (Input::GetKey(fire) || HeldFinger());
  if ((Input::GetKeyDown(fire) || held) && session::PlayingOrTutorial()) {
    if (FriendlyEntity* ship = _entity.Get()) ship->ShootWeapon();
  }
  if (Input::TouchCount() < 1) return;
  if (session::Invaders()) {
    if (ProcessAnyTap()) ProcessTouchInputConfirmed();
    return;
  }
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
