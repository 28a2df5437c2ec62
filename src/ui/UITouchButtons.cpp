/*
 * Passes on-screen button presses to the ship of the current run. Each handler asks Ship() first
 * and does nothing when it returns null, as it does outside play and tutorial.
 */
#include "ui/UITouchButtons.h"

#include "flow/GameControl.h"
#include "input/ControlManager.h"
#include "ships/FriendlyEntity.h"
#include "ships/GameSession.h"

namespace starvane {
namespace {

FriendlyEntity* Ship() {
  const GameControl* gc = GameControl::_instance;
  return gc && session::PlayingOrTutorial() ? gc->_inGameShip.Get() : nullptr;
}

}  // namespace

void UITouchButtons::Steer(bool left) {
  FriendlyEntity* ship = Ship();
  if (!ship) return;
  if (session::Invaders()) {
    // A column step, as a flick gives.
    if (ControlManager* controls = ControlManager::instance) controls->StepSide(left);
    // Invaders moves go through ControlManager; returning here keeps the lane move below from
    // running as well.
    return;
  }
  if (left)
    ship->MoveLeft();
  else
    ship->MoveRight();
}

void UITouchButtons::OnLeft() { Steer(true); }

void UITouchButtons::OnRight() { Steer(false); }

void UITouchButtons::OnFire() {
  if (FriendlyEntity* ship = Ship()) ship->ShootWeapon();
}

void UITouchButtons::OnSecondary() {
  if (FriendlyEntity* ship = Ship()) ship->ShootSpecial();
}

void UITouchButtons::OnShield() {
  if (FriendlyEntity* ship = Ship()) ship->ActivateShield();
}

}  // namespace starvane
