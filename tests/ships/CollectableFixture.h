#pragma once
// Pick-ups, portals and environments for the collectable, portal and shield tests, built here on
// top of the combat world rather than taken from the game's content.
#include <string>

#include "flow/Environment.h"
#include "flow/EnvironmentScene.h"
#include "platform/audio/AudioClip.h"
#include "ships/Collectable.h"
#include "ships/CombatFixture.h"
#include "ships/Portal.h"
#include "ships/Shield.h"

namespace starvane::testing {

/// A short clip from the shared library, made once per name.
inline const AudioClip* TestClip(const char* name) {
  const AudioClip* c = AudioLibrary::Shared().Find(name);
  return c ? c : AudioLibrary::Shared().Add(AudioClip(name, std::vector<float>(441, 0.3f)));
}

/// A pick-up template: a small trigger sphere with a Collectable of `type` and `value`.
inline GameObject* PickupTemplate(CombatWorld& world, const std::string& name, Collectable::CollectableType type,
                                  int value) {
  GameObject* t = world.engine.CreateTemplate(name);
  auto* c = t->AddComponent<Collectable>();
  c->_collectableType = type;
  c->_value = value;
  c->_collectedClip = TestClip("collectable-test-pickup");
  auto* col = t->AddComponent<SphereCollider>();
  col->isTrigger = true;
  col->radius = 0.1f;
  return t;
}

/// A pool copy of `tpl` at `pos`.
inline GameObject* SpawnAt(GameObject* tpl, glm::vec3 pos) {
  return ObjectPoolManager::Spawn(tpl, pos, glm::quat(1, 0, 0, 0));
}

/// An environment controller over `count` scene entries, made live after its list is filled.
inline Environment* Environments(CombatWorld& world, int count) {
  GameObject* go = world.engine.CreateObject("Environment");
  go->SetActive(false);
  auto* env = go->AddComponent<Environment>();
  for (int i = 0; i < count; ++i) {
    GameObject* e = world.engine.CreateObject("Env" + std::to_string(i));
    e->AddComponent<EnvironmentScene>();
    env->_sceneEnvironments.emplace_back(e);
  }
  go->SetActive(true);
  return env;
}

}  // namespace starvane::testing
