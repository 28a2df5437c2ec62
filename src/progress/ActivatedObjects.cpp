/*
 * Keeps the three active item fields in step with what is mounted on the selected ship. Loading,
 * activating and adopting stock items all go through Fit, which takes off the old item, sets the
 * field and mounts the new one. Storing is a separate step: ActivateObject adds to the stored
 * loadout, and LoadActivationObjects saves only what AdoptStockItems recorded. PreGameStartCheck
 * runs the other way, from the ship back into the fields, and LaunchLoadout hands those fields to
 * the run, from a copy made in OnDestroy once the component is gone.
 */
#include "progress/ActivatedObjects.h"

#include "progress/LoadoutData.h"
#include "progress/PlayerShip.h"
#include "progress/SessionView.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"

namespace starvane {

using Type = Unlockable::UnlockType;

void ActivatedObjects::Awake() { instance = this; }

void ActivatedObjects::OnDestroy() {
  // A component that has been replaced as instance must not overwrite the saved loadout or
  // unregister its successor, which happens when the next Awake runs before this call.
  if (instance.Value() != this) return;
  lastLoadout = Loadout{_primaryWeapon, _secondaryWeapon, _defence};
  instance = nullptr;
}

ActivatedObjects::Loadout ActivatedObjects::LaunchLoadout() {
  if (const ActivatedObjects* live = instance)
    return Loadout{live->_primaryWeapon, live->_secondaryWeapon, live->_defence};
  return lastLoadout.Value();
}

// This value counts only while no component is live, and the OnDestroy of the registered one
// replaces it.
void ActivatedObjects::SetLaunchLoadout(const Loadout& loadout) { lastLoadout = loadout; }

PlayerShip* ActivatedObjects::Ship() {
  const SessionView* session = SessionView::current;
  return session ? session->SelectedShip() : nullptr;
}

namespace {

// The catalogue item of `model` (an item template) that the ship may carry, or none.
Unlockable* CatalogueItem(const GameObject* model, const PlayerShip* ship) {
  const UnlockManager* unlocks = UnlockManager::instance;
  if (!model || !unlocks) return nullptr;
  // Items match by identity of the game object, not by key. The first compatible match wins and
  // null entries are skipped.
  for (const Ref<Unlockable>& ref : unlocks->_unlockables)
    if (Unlockable* item = ref.Get(); item && item->GetGameObject() == model && item->CompatibleWith(ship->ShipName()))
      return item;
  return nullptr;
}

// What the ship flies with in a kind that has no stored item: the item mounted in the hangar, else
// the stock item of its template.
Unlockable* StockItem(const PlayerShip* ship, Type type) {
  switch (type) {
    case Type::Primary:
      if (Unlockable* mounted = ship->GetPrimaryWeaponUnlockable()) return mounted;
      return CatalogueItem(ship->WeaponMesh(), ship);
    case Type::Secondary:
      if (Unlockable* mounted = ship->GetSecondaryWeaponUnlockable()) return mounted;
      return CatalogueItem(ship->SpecialWeaponMesh(), ship);
    case Type::Shield:
      if (Unlockable* mounted = ship->GetShieldUnlockable()) return mounted;
      return CatalogueItem(ship->ShieldObject(), ship);
    default:
      return nullptr;
  }
}

}  // namespace

// Fitting what is stored writes nothing: only an adopted stock item changes the record.
void ActivatedObjects::LoadActivationObjects() {
  // Clearing comes before the early return, so that a missing ship does not leave the previous
  // ship's items active. AdoptStockItems also relies on it, since it fills only empty fields.
  _secondaryWeapon = nullptr;
  _defence = nullptr;
  _primaryWeapon = nullptr;
  PlayerShip* ship = Ship();
  LoadoutData* loadouts = LoadoutData::control;
  const UnlockManager* unlocks = UnlockManager::instance;
  if (!ship || !loadouts || !unlocks) return;
  const std::string name = ship->ShipName();
  // Fit files an item by its own type, not by the key it was found under. Where it gets no item,
  // the field stays empty and the stock item can take its place.
  Fit(unlocks->GetUnlockableObj(loadouts->GetPrimaryUnlockKey(name)));
  Fit(unlocks->GetUnlockableObj(loadouts->GetSecondaryUnlockKey(name)));
  Fit(unlocks->GetUnlockableObj(loadouts->GetDefenceUnlockKey(name)));
  // A locked ship is only on show: it has no loadout yet.
  if (unlocks->GetSelectedShipUnlockStatus() && AdoptStockItems(ship)) loadouts->Save();
}

// The caller must have checked that LoadoutData::control is set, as it is used here without a
// test.
bool ActivatedObjects::AdoptStockItems(PlayerShip* ship) {
  LoadoutData* loadouts = LoadoutData::control;
  bool changed = false;
  const struct {
    Ref<Unlockable>& active;
    Type type;
  } kinds[] = {{_primaryWeapon, Type::Primary}, {_secondaryWeapon, Type::Secondary}, {_defence, Type::Shield}};
  for (const auto& kind : kinds) {
    if (kind.active) continue;
    Unlockable* stock = StockItem(ship, kind.type);
    if (!stock || !Fit(stock->GetGameObject())) continue;
    // Record stands left of the || so that it still runs for later kinds once changed is true.
    changed = loadouts->Record(ship, stock) || changed;
  }
  return changed;
}

void ActivatedObjects::ActivateObject(GameObject* obj) {
  PlayerShip* ship = Ship();
  Unlockable* item = Fit(obj);
  if (!item || !ship) return;
  // Without a LoadoutData the item is still fitted, but not stored.
  if (LoadoutData* loadouts = LoadoutData::control) loadouts->AddToLoadout(ship, item);
}

Unlockable* ActivatedObjects::Fit(GameObject* obj) {
  Unlockable* item = obj ? obj->GetComponent<Unlockable>() : nullptr;
  PlayerShip* ship = Ship();
  if (!item || !ship) return nullptr;
  // Removal goes by the type of the item, so passing the new item takes off whatever is mounted in
  // that kind.
  DeactivateObject(obj);
  switch (item->_unlockType) {
    case Type::Primary:
      _primaryWeapon = item;
      ship->ActivatePrimaryWeapon(item);
      break;
    case Type::Secondary:
      _secondaryWeapon = item;
      ship->ActivateSecondaryWeapon(item);
      break;
    case Type::Shield:
      _defence = item;
      ship->ActivateShield(item);
      break;
    case Type::Ship:
    case Type::BonusShip:
      break;
  }
  // Ship types get here with nothing mounted, so a result that is not null proves an item and a
  // selected ship, not a mounting.
  return item;
}

void ActivatedObjects::DeactivateObject(GameObject* obj) {
  const Unlockable* item = obj ? obj->GetComponent<Unlockable>() : nullptr;
  PlayerShip* ship = Ship();
  if (!item || !ship) return;
  switch (item->_unlockType) {
    case Type::Primary:
      ship->DeactivatePrimaryWeapon();
      break;
    case Type::Secondary:
      ship->DeactivateSecondaryWeapon();
      break;
    case Type::Shield:
      ship->DeactivateShield();
      break;
    case Type::Ship:
    case Type::BonusShip:
      break;
  }
}

// DeactivateObject leaves the active field as it was, so the field alone could still name a
// removed item. That is why the ship's own status is asked as well.
bool ActivatedObjects::GetActivationStatus(GameObject* obj) const {
  const Unlockable* item = obj ? obj->GetComponent<Unlockable>() : nullptr;
  PlayerShip* ship = Ship();
  if (!item || !ship) return false;
  switch (item->_unlockType) {
    case Type::Shield:
      return ship->GetShieldStatus() && item == _defence.Get();
    case Type::Primary:
      return ship->GetPrimaryWeaponStatus() && item == _primaryWeapon.Get();
    case Type::Secondary:
      // Secondary items compare by key: several items may share one secondary key.
      return ship->GetSecondaryWeaponStatus() && _secondaryWeapon && item->_unlockKey == _secondaryWeapon->_unlockKey;
    case Type::Ship:
    case Type::BonusShip:
      return false;
  }
  return false;
}

void ActivatedObjects::PreGameStartCheck() {
  PlayerShip* ship = Ship();
  if (!ship) return;
  // Only mounted kinds are copied; a kind whose status is false keeps the value its field had.
  if (ship->GetShieldStatus()) _defence = ship->GetShieldUnlockable();
  if (ship->GetPrimaryWeaponStatus()) _primaryWeapon = ship->GetPrimaryWeaponUnlockable();
  if (ship->GetSecondaryWeaponStatus()) _secondaryWeapon = ship->GetSecondaryWeaponUnlockable();
}

}  // namespace starvane
