#pragma once
#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"

namespace starvane {

class PlayerShip;
class Unlockable;

/// The active loadout of the selected hangar ship: fits the ship's stored loadout when it is
/// selected, fits and stores an item the player activates, and at launch takes the items mounted
/// on the ship as the loadout the run's ship is equipped with.
class ActivatedObjects final : public Component {
  STARVANE_COMPONENT(ActivatedObjects)

 public:
  /// A loadout by item (each an item template, or none).
  struct Loadout {
    Ref<Unlockable> primary;
    Ref<Unlockable> secondary;
    Ref<Unlockable> defence;
  };

  Ref<Unlockable> _primaryWeapon;
  Ref<Unlockable> _secondaryWeapon;
  Ref<Unlockable> _defence;
  /// The component of the current scene.
  static inline Resettable<ActivatedObjects*> instance{nullptr};

  /// Fits the selected ship's stored loadout. An available ship without a stored item of a kind
  /// keeps the stock item it carries, which becomes its stored item of that kind: the slots show
  /// what the run flies, and the file keeps it.
  void LoadActivationObjects();
  /// Fits the item on `obj` to the selected ship and stores it in the ship's loadout.
  void ActivateObject(GameObject* obj);
  /// Removes the selected ship's mounted item of the kind of the item on `obj`.
  void DeactivateObject(GameObject* obj);
  /// Whether the item on `obj` is the one fitted to the selected ship.
  bool GetActivationStatus(GameObject* obj) const;
  /// Takes the items mounted on the selected ship as the active loadout for the run.
  void PreGameStartCheck();

  /// The loadout a run's ship is fitted with: the live component's fields, or after the menu scene
  /// is gone the ones it held last (the items are templates, which outlive the scene).
  static Loadout LaunchLoadout();
  /// Sets the loadout used when no menu scene came before the run (a game scene entered directly).
  static void SetLaunchLoadout(const Loadout& loadout);

  void Awake() override;
  void OnDestroy() override;

 private:
  static PlayerShip* Ship();
  /// Mounts the item on `obj` and makes it the active one of its kind; the item, or none.
  Unlockable* Fit(GameObject* obj);
  /// Fits the stock items of the kinds that have no active item and records them (unsaved);
  /// whether the ship's record changed.
  bool AdoptStockItems(PlayerShip* ship);
  static inline Resettable<Loadout> lastLoadout{Loadout{}};
};

}  // namespace starvane
