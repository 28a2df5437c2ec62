#include "platform/core/ObjectPool.h"

#include "platform/core/Copier.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectStore.h"

namespace starvane {

ObjectPool::ObjectPool(Copier& copier, ObjectStore& store) : copier_(copier), store_(store) {}

GameObject* ObjectPool::Spawn(const GameObject* original, Scene* scene, const glm::vec3& position,
                              const glm::quat& rotation) {
  if (!original) return nullptr;
  const ObjectRegistry::Id id = original->GetId();
  const std::uint64_t key = (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
  // Only handing a copy back creates a pool entry: a copy of a copy must not add one per spawn.
  auto found = free_.find(key);
  while (found != free_.end() && !found->second.empty()) {
    auto& free = found->second;
    GameObject* go = free.back().Get();
    free.pop_back();
    if (!go || go->destroyRequested_) continue;
    go->pooledFree_ = false;
    if (go->transform_.parent_) go->transform_.SetParent(nullptr, true);
    go->transform_.SetPosition(position);
    go->transform_.SetRotation(rotation);
    go->SetActive(true);
    return go;
  }
  GameObject* go = copier_.Copy(original, scene, position, rotation, nullptr);
  go->poolKey_ = key;
  // The pool always hands out an active copy, even of an inactive scene object.
  if (!go->IsActiveSelf()) go->SetActive(true);
  return go;
}

void ObjectPool::Unspawn(GameObject* object, double now) {
  if (!object) return;
  if (object->poolKey_ == 0) {
    store_.Destroy(object, 0, now);
    return;
  }
  if (object->pooledFree_) return;
  object->SetActive(false);
  object->pooledFree_ = true;
  // Without recycling a copy handed back is kept, inactive, but never handed out again, so that a
  // stale pointer to it reads freed memory once its scene is gone.
  if (kRecycling) free_[object->poolKey_].emplace_back(object);
}

void ObjectPool::Clear() {
  for (auto& [key, list] : free_) list.clear();
}

}  // namespace starvane
