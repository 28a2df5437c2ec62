#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/SpriteLibrary.h"
#include "progress/SaveRecords.h"

namespace starvane::content {

/// The promotional codes the menu scene accepts, with their rewards in dark matter.
const std::vector<CodeReward>& PromoCodes();

/// Builds the menu scene's dialogs in the scene being populated: the settings dialog, the promo-code
/// and rating dialogs, the tutorial controller with its first-time panels and the tutorial prompt,
/// and the services behind them (tutorial progress, promotional codes, rating requests, the
/// developer page). Call it after the menu screens, whose overlay gets the home button.
void BuildDialogScreens();

/// The exit button of the tutorial level, on a canvas of its own.
void BuildTutorialExit();

/// Draws the tutorial pictures (named below).
std::vector<Sprite> DrawPictureSprites();
/// The tutorial pictures, drawn once per process (or ahead, see StartContentAhead).
const std::vector<Sprite>& PictureSprites();

/// Sprite names of the tutorial pictures.
inline constexpr const char* kSwipeArrowSprite = "tutorial/arrow-right";
inline constexpr const char* kUpArrowSprite = "tutorial/arrow-up";
inline constexpr const char* kDownArrowSprite = "tutorial/arrow-down";
inline constexpr const char* kTapSprite = "tutorial/tap";
inline constexpr const char* kStarSprite = "tutorial/star";

}  // namespace starvane::content
