/*
 * Matches ships by name; empty references and entries that are not a PlayerShip are passed over.
 */
#include "progress/Unlockable.h"

#include "progress/PlayerShip.h"

namespace starvane {

bool Unlockable::CompatibleWith(const std::string& entityName) const {
  for (const Ref<FriendlyEntity>& ship : _compatibleShips)
    if (const PlayerShip* s = ship.As<PlayerShip>(); s && s->ShipName() == entityName) return true;
  return false;
}

}  // namespace starvane
