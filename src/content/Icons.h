#pragma once
#include <string>

namespace starvane::content {

/// Draws the icon of every catalogue item (a vector glyph in the item's colour, generated here)
/// and registers it in the sprite library under the item's `_icon` name.
void BuildIcons();

/// Icon size in pixels (square).
inline constexpr int kIconSize = 96;

}  // namespace starvane::content
