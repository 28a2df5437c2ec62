#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace starvane {

class Component;
class GameObject;
class Lifecycle;
class RoutineScheduler;
class Scene;
class Transform;

/// Where scene objects come from and where they go: creation (recycling the storage of destroyed
/// objects), deferred destruction at the end of the frame, and the bookkeeping of scene roots.
/// A destroyed object's identity is released at once, so every Ref to it reads as empty even while
/// its storage waits for reuse.
class ObjectStore {
 public:
  ObjectStore(Lifecycle& lifecycle, RoutineScheduler& routines);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  /// An empty object in `scene`, under `parent` when given (else a root of the scene).
  GameObject* Create(std::string_view name, Scene* scene, Transform* parent);
  /// An empty object of `scene` that is not yet linked anywhere (copies link it themselves).
  GameObject* NewObject(Scene* scene);

  /// Destroys an object and its tree at the end of the frame, or `delay` game seconds after `now`.
  void Destroy(GameObject* object, float delay, double now);
  /// Destroys one component at the end of the frame.
  void Destroy(Component* component);
  /// Queues the delayed destructions that are due at `now`.
  void QueueDue(double now);
  /// Runs the queued destructions, including those they queue in turn.
  void Flush();
  /// Destroys an object and its tree now: OnDisable, OnDestroy, then its storage is freed.
  void DestroyNow(GameObject* go);
  /// Destroys every object of `scene` now, roots in creation order, each with its tree, in time
  /// linear in the number of objects.
  void DestroyScene(Scene* scene);
  /// Frees an object tree without hooks (the template library, shutdown).
  void FreeTree(GameObject* go);

  /// Adds a root to its scene's list (once).
  static void AddRoot(GameObject* go);
  /// Removes a root from its scene's list.
  static void RemoveRoot(GameObject* go);
  /// Moves a tree to another scene.
  static void SetSceneRecursive(GameObject* go, Scene* scene);
  /// Appends a tree in pre-order (the object, then each child's tree).
  static void CollectPreOrder(const GameObject* go, std::vector<const GameObject*>& out);

 private:
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };

  void DestroyComponentNow(Component* c);

  Lifecycle& lifecycle_;
  RoutineScheduler& routines_;
  std::uint64_t nextSerial_ = 1;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<GameObject*> freeObjects_;
  std::vector<const GameObject*> scratch_;
  std::vector<Ref<GameObject>> unloading_;
};

}  // namespace starvane
