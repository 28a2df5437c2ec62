#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>

#include "platform/core/Memory.h"
#include "platform/core/Object.h"

namespace starvane {

class Copier;
class GameObject;
class ObjectStore;
class Scene;

/// Copies handed out and handed back: Spawn reuses a copy handed back for the same template (enabled
/// again, so its OnEnable runs again), Unspawn deactivates a pooled copy and keeps it. Pooled copies
/// belong to the current scene; the pool forgets them when the scene is replaced.
class ObjectPool {
 public:
  ObjectPool(Copier& copier, ObjectStore& store);

  /// An active copy of `original` in `scene`, reused when one was handed back.
  GameObject* Spawn(const GameObject* original, Scene* scene, const glm::vec3& position, const glm::quat& rotation);
  /// Deactivates and keeps a pooled copy; destroys an object that the pool did not hand out.
  void Unspawn(GameObject* object, double now);
  /// Forgets every copy handed back (the scene that held them is gone).
  void Clear();

 private:
  Copier& copier_;
  ObjectStore& store_;
  std::unordered_map<std::uint64_t, FreeVector<Ref<GameObject>>> free_;
};

}  // namespace starvane
