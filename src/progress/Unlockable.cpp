/*
 * Checks a ship's name against the compatible list by exact comparison; empty references are
 * skipped.
 */
#include "progress/Unlockable.h"

#include "ships/FriendlyEntity.h"

namespace starvane {

bool Unlockable::CompatibleWith(const std::string& entityName) const {
  for (const Ref<FriendlyEntity>& ship : _compatibleShips)
    if (const FriendlyEntity* s = ship.Get(); s && s->_entityName == entityName) return true;
  return false;
}

}  // namespace starvane
