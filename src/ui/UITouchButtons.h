#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// On-screen buttons for a run, for players who cannot swipe: left and right (a lane, or a column
/// step in Invaders), fire, the secondary weapon and the shield. The scene shows them when the
/// accessibility option is on, mirrored for the left-handed layout.
class UITouchButtons final : public Component {
  STARVANE_COMPONENT(UITouchButtons)

 public:
  void OnLeft();
  void OnRight();
  void OnFire();
  void OnSecondary();
  void OnShield();

 private:
  void Steer(bool left);
};

}  // namespace starvane
