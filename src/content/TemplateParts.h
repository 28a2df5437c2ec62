#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "ships/EnemyEntity.h"

namespace starvane {
class BoxCollider;

namespace content::parts {

// Building blocks of the object templates, shared by every template family.

/// A child template of `parent` with a local pose.
GameObject* Child(GameObject* parent, const char* name, glm::vec3 pos = glm::vec3(0.0f),
                  glm::vec3 euler = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));
/// A child template that shows `mesh` in `material`.
GameObject* Model(GameObject* parent, const MeshHandle& mesh, const Material& material, float scale = 1.0f,
                  glm::vec3 pos = glm::vec3(0.0f), glm::vec3 euler = glm::vec3(0.0f), const char* name = "Model");
/// A box trigger volume on `go`.
BoxCollider* Trigger(GameObject* go, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
/// Hands a copy of `go` back to the pool `seconds` after it is placed.
void Lifetime(GameObject* go, float seconds);
/// An enemy ship body on `go`: the enemy side, named after the object, without a shield, one
/// movement record.
EnemyEntity* EnemyBase(GameObject* go, EnemyEntity::SubClass sub, float health, float minLevel = 1);

}  // namespace content::parts
}  // namespace starvane
