#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// Marker of the lanes tutorial scene: at creation it puts the game in Highway mode and the
/// Tutorial state (no event).
class TutorialLanes final : public Component {
  STARVANE_COMPONENT(TutorialLanes)

 public:
  void Awake() override;
};

}  // namespace starvane
