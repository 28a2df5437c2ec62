#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

class FriendlyEntity;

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

 private:
  bool unlockView = false;

 public:
  /// Makes `entity` the receiver of the run actions, then processes swipes, keys and taps.
  void CheckInput(FriendlyEntity* entity);
  /// The hangar: swipes, keys and the tap that toggles the unlock view.
  void CheckInput();
  /// Turns the unlock view off without an event.
  void RevertUnlockView() { unlockView = false; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void ProcessSwipes();
  void ProcessTouches();
  void ProcessTouchInputConfirmed();
  bool IsPointerOverUIObject() const;
};

}  // namespace starvane
