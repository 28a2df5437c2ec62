/*
 * Assembles the pieces that template objects share. Model hangs its mesh on a child made by Child,
 * so both set a pose the same way, while Trigger, Lifetime and EnemyBase each add one component to
 * the object they are given. Apart from Lifetime, the functions return what they made, so that the
 * caller can set it up further.
 */
#include "content/TemplateParts.h"

#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "ships/SelfDeactivator.h"

namespace starvane::content::parts {

GameObject* Child(GameObject* parent, const char* name, glm::vec3 pos, glm::vec3 euler, glm::vec3 scale) {
  GameObject* go = Engine::Get().CreateTemplate(name, &parent->GetTransform());
  Transform& tr = go->GetTransform();
  tr.SetLocalPosition(pos);
  tr.SetLocalEulerAngles(euler);
  tr.SetLocalScale(scale);
  return go;
}

GameObject* Model(GameObject* parent, const MeshHandle& mesh, const Material& material, float scale, glm::vec3 pos,
                  glm::vec3 euler, const char* name) {
  GameObject* go = Child(parent, name, pos, euler, glm::vec3(scale));
  go->AddComponent<MeshRenderer>(mesh, material);
  return go;
}

BoxCollider* Trigger(GameObject* go, glm::vec3 size, glm::vec3 center) {
  auto* c = go->AddComponent<BoxCollider>();
  c->isTrigger = true;
  c->size = size;
  c->center = center;
  return c;
}

void Lifetime(GameObject* go, float seconds) {
  auto* sd = go->AddComponent<SelfDeactivator>();
  sd->duration = seconds;
  sd->useObjectPool = true;
}

EnemyEntity* EnemyBase(GameObject* go, EnemyEntity::SubClass sub, float health, float minLevel) {
  EnemyEntity* en = go->AddComponent<EnemyEntity>();
  en->_entityType = Entity::EntityType::Enemy;
  en->_subClass = sub;
  en->_entityName = go->Name();
  // Default and current values start equal, so the template stands at full health and zero shield.
  en->_defaultHealth = en->_currentHealth = health;
  en->_defaultShield = en->_currentShield = 0;
  en->_minimumLevelToSpawn = minLevel;
  // Replaces the whole list, leaving exactly one record.
  en->_entityStats = {EntityStat{}};
  return en;
}

}  // namespace starvane::content::parts
