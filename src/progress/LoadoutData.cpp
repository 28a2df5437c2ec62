/*
 * Keeps the item keys fitted to each ship, matched by ship name, in the holder's in-memory list.
 * Record edits that list and reports whether it changed, and AddToLoadout saves only then, so a
 * direct caller of Record has to save by itself. The three key getters share KeyOf, which reloads
 * the file first when the list is empty.
 */
#include "progress/LoadoutData.h"

#include "progress/PlayerShip.h"
#include "progress/Unlockable.h"

namespace starvane {

bool LoadoutData::GetShipExistsStatus(const PlayerShip* ship) const {
  if (!ship) return false;
  for (const std::optional<ShipLoadout>& record : _shipLoadoutObjects.items)
    if (record && record->_shipName == ship->ShipName()) return true;
  return false;
}

namespace {
// The record field an item of this kind is stored in; ships have none.
std::optional<std::string> ShipLoadout::*FieldOf(Unlockable::UnlockType type) {
  switch (type) {
    case Unlockable::UnlockType::Primary:
      return &ShipLoadout::_primary;
    case Unlockable::UnlockType::Secondary:
      return &ShipLoadout::_secondary;
    case Unlockable::UnlockType::Shield:
      return &ShipLoadout::_defence;
    default:
      return nullptr;
  }
}
}  // namespace

// A loadout that stays as it was is not written again: selecting a ship fits every stored item,
// and the hangar does that many times on entry.
void LoadoutData::AddToLoadout(const PlayerShip* ship, const Unlockable* item) {
  if (Record(ship, item)) Save();
}

// A new record counts as a change even when the item's kind has no field, so a ship can be stored
// without keys. For a ship already listed, such an item changes nothing.
bool LoadoutData::Record(const PlayerShip* ship, const Unlockable* item) {
  if (!ship || !item) return false;
  const auto field = FieldOf(item->_unlockType);
  if (!GetShipExistsStatus(ship)) {
    ShipLoadout record;
    record._shipName = ship->ShipName();
    if (field) record.*field = item->_unlockKey;
    _shipLoadoutObjects.Add(std::move(record));
    return true;
  }
  bool changed = false;
  // No early exit: duplicate records of one ship all take the key, so the first one, which KeyOf
  // reads, is never left behind.
  for (std::optional<ShipLoadout>& record : _shipLoadoutObjects.items)
    if (record && record->_shipName == ship->ShipName() && field && (*record).*field != item->_unlockKey) {
      (*record).*field = item->_unlockKey;
      changed = true;
    }
  return changed;
}

// An unset field and a ship without a record both give an empty string.
std::string LoadoutData::KeyOf(const std::string& shipName, std::optional<std::string> ShipLoadout::*field) {
  if (_shipLoadoutObjects.items.empty()) Load();
  for (const std::optional<ShipLoadout>& record : _shipLoadoutObjects.items)
    if (record && record->_shipName == shipName) return ((*record).*field).value_or(std::string());
  return {};
}

std::string LoadoutData::GetPrimaryUnlockKey(const std::string& shipName) {
  return KeyOf(shipName, &ShipLoadout::_primary);
}

std::string LoadoutData::GetSecondaryUnlockKey(const std::string& shipName) {
  return KeyOf(shipName, &ShipLoadout::_secondary);
}

std::string LoadoutData::GetDefenceUnlockKey(const std::string& shipName) {
  return KeyOf(shipName, &ShipLoadout::_defence);
}

}  // namespace starvane
