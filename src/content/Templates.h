#pragma once
#include <vector>

#include "content/Effects.h"
#include "content/Sounds.h"
#include "platform/core/Engine.h"

namespace starvane::content {

/// A weapon object template and the model fitted next to it on the barrel.
struct WeaponTemplates {
  Ref<GameObject> weapon;  ///< carries the Weapon (fitted to the barrels)
  Ref<GameObject> model;   ///< what the player sees on the barrel
};

/// Every template of the lane scenes, in the engine's template library. Built once per engine in
/// preparation steps, so a scene load can report real progress and later loads reuse them.
struct Library {
  SoundSet sounds;
  EffectSet effects;
  std::vector<WeaponTemplates> primaries;     ///< in tuning::kPrimaryWeapons order
  std::vector<WeaponTemplates> secondaries;   ///< in tuning::kSecondaryWeapons order
  std::vector<WeaponTemplates> enemyWeapons;  ///< in tuning::kEnemyWeapons order
  std::vector<Ref<GameObject>> shields;       ///< in tuning::kShields order
  std::vector<Ref<GameObject>> playerShips;   ///< in tuning::kPlayerShips order
  std::vector<Ref<GameObject>> enemyShips;    ///< in tuning::kEnemyShips order
  std::vector<Ref<GameObject>> bosses;        ///< in tuning::kBosses order (variants included)
  std::vector<Ref<GameObject>> environments;  ///< in tuning::kEnvironments order
  std::vector<Ref<GameObject>> obstacles;     ///< in tuning::kHazards order
  std::vector<Ref<GameObject>> collectables;  ///< in tuning::kPickups order
  std::vector<Ref<GameObject>> portals;       ///< in tuning::kPortals order
  Ref<GameObject> fpsCamera;                  ///< camera fitted to the ship in first-person view
};

/// Number of preparation steps that build the library.
int TemplateStepCount();
/// Runs step `index` unless the current engine's library already has it.
void BuildTemplateStep(int index);
/// Adds a preparation unit to `setup` for every step still to be built.
void PrepareTemplates(SceneSetup& setup);
/// The library of the current engine, built completely if it is not yet.
Library& Templates();
/// Whether the current engine's library is complete.
bool TemplatesReady();

}  // namespace starvane::content
