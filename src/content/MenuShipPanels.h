#pragma once
#include "platform/core/Engine.h"

namespace starvane::content {

/// Builds the hangar's ship panels under `hangar` (the hangar screen's object): the ship detail,
/// the slot buttons, the item list, the item detail, the unlock view and the read-only loadout
/// view; item button templates go under `templates`.
void BuildShipPanels(GameObject* hangar, GameObject* templates);

/// Sprite of an empty slot.
inline constexpr const char* kEmptySlotSprite = "slot-empty";

}  // namespace starvane::content
