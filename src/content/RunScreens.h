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

}  // namespace starvane::content
