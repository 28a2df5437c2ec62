#pragma once
#include "platform/core/Engine.h"

namespace starvane::content {

/// Which run the in-game UI is for: the HUD's captions and parts differ.
enum class RunUIKind {
  Highway,   ///< distance, share of the level, every end and pause screen
  Invaders,  ///< score and the level banner instead of distance and share
  Tutorial   ///< bars, dark matter and messages only: no target, no end of run, no pause
};

/// Builds the in-game UI of a game scene in the scene being populated: a canvas with the HUD, the
/// boss bar, the hit flash, the countdown, the death, victory and pause screens, and the UI root
/// that shows them. Laid out for a phone held upright and for landscape windows alike.
void BuildRunUI(RunUIKind kind);

/// Gives its canvas a portrait reference (1080x1920) on an upright screen and a landscape one
/// (1920x1080) on a wide screen, so texts keep the same size in pixels either way.
class CanvasOrientation final : public Component {
  STARVANE_COMPONENT(CanvasOrientation)
 public:
  void Awake() override;
  void Update() override;
};

/// Places its element one way on an upright screen and another on a wide one (the HUD's bars sit
/// under the ship on a phone and beside it in a landscape window).
class OrientedRect final : public Component {
  STARVANE_COMPONENT(OrientedRect)
 public:
  /// Where the element goes: anchor (the pivot too), offset from it and size, canvas units.
  struct Placement {
    glm::vec2 anchor{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
  };
  Placement portrait;   ///< on a screen taller than wide
  Placement landscape;  ///< on a screen wider than tall
  void Awake() override;
  void Update() override;

 private:
  int applied_ = -1;  // 0 portrait, 1 landscape
};

}  // namespace starvane::content
