#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Object.h"

namespace starvane {

class GameObject;
class Lifecycle;
class ObjectStore;
class Scene;
class Transform;

/// Deep copies of object trees. Every object and component of the tree is copied with its current
/// field values; Refs that point inside the tree are re-pointed to the copy's counterparts (the
/// copy's ids are reserved, and each original marked with its counterpart in the object registry,
/// before any component is cloned), Refs to outside objects stay.
/// Components must not cache raw pointers to objects or components: a raw pointer would keep
/// pointing at the original. Hold a Ref, or look the target up when needed.
class Copier {
 public:
  Copier(ObjectStore& store, Lifecycle& lifecycle);

  /// A copy of `original` in `scene` at a world pose, under `parent` when given; brought to life
  /// when it is active in a live scene.
  GameObject* Copy(const GameObject* original, Scene* scene, const glm::vec3& position, const glm::quat& rotation,
                   Transform* parent);

 private:
  void Reserve(const GameObject* original, Scene* scene);
  void Build();
  void ClearMarks();

  ObjectStore& store_;
  Lifecycle& lifecycle_;
  // Scratch, kept for its capacity.
  std::vector<const GameObject*> sources_;
  std::vector<GameObject*> targets_;
  std::vector<ObjectRegistry::Id> reserved_;
};

}  // namespace starvane
