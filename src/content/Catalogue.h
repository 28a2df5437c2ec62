#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "progress/SaveRecords.h"

namespace starvane {
class Unlockable;

namespace content {

/// The unlockable items: each one's Unlockable sits on its template in the template library (the
/// ship, the weapon's model, the shield), so the run's ship can still be fitted from them after the
/// hangar scene is gone.
struct Catalogue {
  std::vector<Ref<Unlockable>> items;        ///< in tuning::kCatalogue order
  std::vector<Ref<GameObject>> hangarShips;  ///< the ship templates, left to right in the hangar
  Ref<GameObject> lockMarker;                ///< lock marker template (carries LockVisuals)
};

/// Adds the catalogue's preparation unit to `setup` unless it is built.
void PrepareCatalogue(SceneSetup& setup);
/// The current engine's catalogue, built (with the templates) if it is not yet.
Catalogue& Items();
/// The first item of `key` that fits the ship `shipName`, or none.
Unlockable* FindItem(const std::string& key, const std::string& shipName);
/// The loadout the starter ship has before the player changes it: its always-unlocked items.
ShipLoadout StarterLoadout();
/// Sprite name of an item's icon.
std::string IconName(const std::string& key);

}  // namespace content
}  // namespace starvane
