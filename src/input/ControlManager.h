#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

class FriendlyEntity;
struct Touch;

/// Turns swipes, arrow keys and taps into game actions: lane changes and side steps, secondary
/// fire, the shield and primary fire during a run; hangar camera moves in the menu. Driven once
/// per frame by the player's ship during a run and by the session controller in the hangar.
class ControlManager final : public Component {
  STARVANE_COMPONENT(ControlManager)

 public:
  /// A confirmed hangar tap toggled the unlock view; the argument is its new value.
  static inline Event<bool> _UnlockScreenTapped;
  /// The newest manager (each scene has its own).
  static inline Resettable<ControlManager*> instance{nullptr};

 private:
  Ref<FriendlyEntity> _entity;

 public:
  /// When false, swipes and arrow keys are ignored (taps are not).
  bool enabled = true;
  /// Invaders: units per second a held finger moves the ship towards its side position.
  float _touchSideSpeed = 8;
  /// Invaders: the side step of one flick (a left or right swipe), in units.
  float _flickDistance = 0.5f;
  /// Invaders: seconds a still finger is held before the ship follows it (a tap is shorter).
  float _holdToSteer = 0.15f;
  /// Invaders: seconds a finger that flicked is held before the ship follows it instead.
  float _flickToSteer = 0.2f;

 private:
  bool unlockView = false;
  // Invaders touch steering: the finger the ship follows, and a flick's side step under way.
  std::int64_t steerFinger_ = 0;
  bool steering_ = false;
  bool flicking_ = false;
  float flickTarget_ = 0;

 public:
  /// Makes `entity` the receiver of the run actions, then processes swipes, keys and taps.
  void CheckInput(FriendlyEntity* entity);
  /// The hangar: swipes, keys and the tap that toggles the unlock view.
  void CheckInput();
  /// Turns the unlock view off without an event.
  void RevertUnlockView() { unlockView = false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The newest manager answers; an older one of a scene on its way out stays silent.
  void OnShipInput(FriendlyEntity* entity) {
    if (instance.Value() == this) CheckInput(entity);
  }
  void OnHangarInput() {
    if (instance.Value() == this) CheckInput();
  }
  void ProcessSwipes();

 public:
  /// One column step to a side, as a flick makes it (the on-screen buttons' left and right in Invaders).
  void StepSide(bool left);

 private:
  void ProcessTouches();
  bool HeldFinger() const;
  void ProcessInvadersTouches(FriendlyEntity& ship);
  const Touch* SteeringTouch();
  bool ProcessAnyTap();
  void ProcessTouchInputConfirmed();
  bool IsPointerOverUIObject() const;
};

}  // namespace starvane
