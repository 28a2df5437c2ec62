#pragma once
#include <string>
#include <vector>

#include "platform/render/SpriteLibrary.h"

namespace starvane::content {

/// Draws the icon of every catalogue item (a vector glyph in the item's colour, generated here),
/// named after the item's `_icon`.
std::vector<Sprite> DrawIcons();
/// The icons, drawn once per process (or ahead, see StartContentAhead).
const std::vector<Sprite>& IconSprites();
/// Registers the icons in the engine's sprite library.
void BuildIcons();

/// Icon size in pixels (square).
inline constexpr int kIconSize = 96;

}  // namespace starvane::content
