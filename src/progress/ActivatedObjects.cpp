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
  if (instance.Value() != this) return;
  lastLoadout = Loadout{_primaryWeapon, _secondaryWeapon, _defence};
  instance = nullptr;
}

ActivatedObjects::Loadout ActivatedObjects::LaunchLoadout() {
  if (const ActivatedObjects* live = instance)
    return Loadout{live->_primaryWeapon, live->_secondaryWeapon, live->_defence};
  return lastLoadout.Value();
}

void ActivatedObjects::SetLaunchLoadout(const Loadout& loadout) { lastLoadout = loadout; }

PlayerShip* ActivatedObjects::Ship() {
  const SessionView* session = SessionView::current;
  return session ? session->SelectedShip() : nullptr;
}

void ActivatedObjects::LoadActivationObjects() {
  _secondaryWeapon = nullptr;
  _defence = nullptr;
  _primaryWeapon = nullptr;
  const PlayerShip* ship = Ship();
  LoadoutData* loadouts = LoadoutData::control;
  const UnlockManager* unlocks = UnlockManager::instance;
  if (!ship || !loadouts || !unlocks) return;
  const std::string name = ship->ShipName();
  ActivateObject(unlocks->GetUnlockableObj(loadouts->GetPrimaryUnlockKey(name)));
  ActivateObject(unlocks->GetUnlockableObj(loadouts->GetSecondaryUnlockKey(name)));
  ActivateObject(unlocks->GetUnlockableObj(loadouts->GetDefenceUnlockKey(name)));
}

void ActivatedObjects::ActivateObject(GameObject* obj) {
  Unlockable* item = obj ? obj->GetComponent<Unlockable>() : nullptr;
  PlayerShip* ship = Ship();
  if (!item || !ship) return;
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
  if (LoadoutData* loadouts = LoadoutData::control) loadouts->AddToLoadout(ship, item);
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
  if (ship->GetShieldStatus()) _defence = ship->GetShieldUnlockable();
  if (ship->GetPrimaryWeaponStatus()) _primaryWeapon = ship->GetPrimaryWeaponUnlockable();
  if (ship->GetSecondaryWeaponStatus()) _secondaryWeapon = ship->GetSecondaryWeaponUnlockable();
}

}  // namespace starvane
