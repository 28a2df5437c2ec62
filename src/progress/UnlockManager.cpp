/*
 * Keeps each listed item's flag and lock markers in step with the stored set in ObjectData, and
 * sells items against the balance in ResourceData. Start runs the matching pass once; a purchase
 * adds the key, repeats the pass and only then charges. Buying by key goes through buying by
 * object, so both obey the same checks. The two lookups at the end start from the ship selected in
 * SessionView.
 */
#include "progress/UnlockManager.h"

#include "progress/ObjectData.h"
#include "progress/PlayerShip.h"
#include "progress/ResourceData.h"
#include "progress/SessionView.h"
#include "progress/UnlockJournal.h"
#include "progress/Unlockable.h"

namespace starvane {
namespace {

bool Free(const Unlockable& item) { return item._unlockType == Unlockable::UnlockType::BonusShip; }

}  // namespace

void UnlockManager::Awake() { instance = this; }

void UnlockManager::Start() { IterateAndSetUnlockedObjects(); }

// Cleared only while it still points here, so that a newer manager which took over in Awake keeps
// its place.
void UnlockManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UnlockManager::IterateAndSetUnlockedObjects() {
  ObjectData* set = ObjectData::control;
  if (!set) return;
  for (const Ref<Unlockable>& ref : _unlockables) {
    Unlockable* item = ref.Get();
    if (!item) continue;
    // The key has to enter the set before the lookup below, or a free item would count as locked
    // in this pass.
    if (item->_alwaysUnlocked || Free(*item)) set->AddToObject(item->_unlockKey);
    LockMarkers* camera = LockMarkers::current;
    if (set->GetUnlockedObject(item->_unlockKey)) {
      item->_unlocked = true;
      if (camera) camera->DeactivateVisualsAtShipPositions(item);
      _ItemUnlocked.Raise();
    } else {
      item->_unlocked = false;
      if (camera) camera->ActivateVisualsAtShipPositions(item);
    }
  }
}

bool UnlockManager::UnlockObject(GameObject* obj) {
  Unlockable* item = obj ? obj->GetComponent<Unlockable>() : nullptr;
  ObjectData* set = ObjectData::control;
  ResourceData* resources = ResourceData::control;
  if (!item || !set || !resources) return false;
  const int balance = resources->GetResourceValue();
  const bool charged = !Free(*item) && item->_cost != 0;
  // A balance of 50 covers a cost of 50 and leaves 0; a cost of 51 is refused. Bonus ships skip
  // the test.
  if (!Free(*item) && balance < item->_cost) return false;
  set->Load();
  if (set->GetUnlockedObject(item->_unlockKey)) return false;
  // Two files change; the note lets the next start finish the pair if the program dies between them.
  if (charged && !UnlockJournal::Begin({item->_unlockKey, balance, item->_cost})) return false;
  if (!set->AddToObject(item->_unlockKey)) {
    // Nothing was added, so the note must go too; left behind, it would have recovery complete an
    // unlock that was refused here.
    if (charged) UnlockJournal::End();
    return false;
  }
  IterateAndSetUnlockedObjects();
  if (charged) {
    // Read again because subscribers of _ItemUnlocked ran in between: if 100 has become 120, a
    // cost of 30 leaves 90, not 70.
    resources->SetResourceValue(resources->GetResourceValue() - item->_cost);
    UnlockJournal::End();
  }
  return true;
}

void UnlockManager::UnlockObject(const std::string& key) {
  // Collected first: an unlock raises events whose subscribers may change the list.
  std::vector<Ref<Unlockable>> matching;
  for (const Ref<Unlockable>& ref : _unlockables)
    if (ref && ref->_unlockKey == key) matching.push_back(ref);
  for (const Ref<Unlockable>& ref : matching)
    if (Unlockable* item = ref.Get()) UnlockObject(item->GetGameObject());
}

GameObject* UnlockManager::GetUnlockableObj(const std::string& key) const {
  const SessionView* session = SessionView::current;
  const PlayerShip* ship = session ? session->SelectedShip() : nullptr;
  if (key.empty() || !ship) return nullptr;
  for (const Ref<Unlockable>& ref : _unlockables)
    if (Unlockable* item = ref.Get(); item && item->_unlockKey == key && item->CompatibleWith(ship->ShipName()))
      return item->GetGameObject();
  return nullptr;
}

bool UnlockManager::GetSelectedShipUnlockStatus() const {
  const SessionView* session = SessionView::current;
  const PlayerShip* ship = session ? session->SelectedShip() : nullptr;
  const Unlockable* item = ship ? ship->ShipComponent().GetComponent<Unlockable>() : nullptr;
  ObjectData* set = ObjectData::control;
  return item && set && set->GetUnlockedObject(item->_unlockKey);
}

}  // namespace starvane
