#include "platform/core/ObjectStore.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Memory.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace starvane {

namespace {
constexpr std::size_t kRecycledNameCapacity = 63;
}  // namespace

ObjectStore::ObjectStore(Lifecycle& lifecycle, RoutineScheduler& routines)
    : lifecycle_(lifecycle), routines_(routines) {
  destroyQueue_.reserve(256);
  destroyComponentQueue_.reserve(32);
  delayedDestroys_.reserve(64);
}

ObjectStore::~ObjectStore() {
  for (GameObject* go : freeObjects_) delete go;
}

GameObject* ObjectStore::NewObject(Scene* scene) {
  GameObject* go;
  if (kRecycling && !freeObjects_.empty()) {
    go = freeObjects_.back();
    freeObjects_.pop_back();
    // The parked object gave up its id in FreeTree; a new one keeps Refs to its former life empty.
    go->AcquireIdentity();
  } else {
    go = new GameObject();
  }
  go->scene_ = scene;
  go->serial_ = nextSerial_++;
  return go;
}

GameObject* ObjectStore::Create(std::string_view name, Scene* scene, Transform* parent) {
  GameObject::StructureChanged();
  GameObject* go = NewObject(scene);
  go->SetName(name);
  if (parent) {
    go->transform_.parent_ = parent;
    parent->children_.push_back(&go->transform_);
    go->transform_.dirty_ = true;
  } else {
    scene->roots_.push_back(go);
  }
  // A new object has no components yet; nothing to bring to life.
  return go;
}

void ObjectStore::AddRoot(GameObject* go) {
  if (!go->scene_) return;
  auto& roots = go->scene_->roots_;
  if (std::find(roots.begin(), roots.end(), go) == roots.end()) roots.push_back(go);
}

void ObjectStore::RemoveRoot(GameObject* go) {
  if (!go->scene_) return;
  auto& roots = go->scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), go);
  if (it != roots.end()) roots.erase(it);
}

void ObjectStore::SetSceneRecursive(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  for (std::size_t i = 0; i < go->transform_.ChildCount(); ++i)
    SetSceneRecursive(go->transform_.Child(i)->GetGameObject(), scene);
}

void ObjectStore::CollectPreOrder(const GameObject* go, std::vector<const GameObject*>& out) {
  out.push_back(go);
  for (std::size_t i = 0; i < go->transform_.ChildCount(); ++i)
    CollectPreOrder(go->transform_.Child(i)->GetGameObject(), out);
}

void ObjectStore::Destroy(GameObject* object, float delay, double now) {
  if (!object) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(object), now + delay});
    return;
  }
  // The flag keeps an object from being queued twice. A delayed request does not set it, so an
  // immediate Destroy can still come first, and after the flush the delayed entry finds an empty
  // Ref.
  if (object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void ObjectStore::Destroy(Component* component) {
  if (component) destroyComponentQueue_.emplace_back(component);
}

void ObjectStore::QueueDue(double now) {
  for (std::size_t i = 0; i < delayedDestroys_.size();) {
    // The tolerance lets a time that rounding left just short of the due time count as due. The
    // last entry then fills the gap, so i stays put to examine it.
    if (now + 1e-9 >= delayedDestroys_[i].at) {
      if (GameObject* go = delayedDestroys_[i].object.Get()) Destroy(go, 0, now);
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
}

void ObjectStore::Flush() {
  // Destruction may queue more destruction (OnDestroy of one object destroying another).
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Indexed loops, since hooks may append to these queues and move their storage. Entries added
    // to a queue while it is being walked are handled in the same walk.
    for (std::size_t i = 0; i < destroyComponentQueue_.size(); ++i)
      if (Component* c = destroyComponentQueue_[i].Get()) DestroyComponentNow(c);
    destroyComponentQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
      if (GameObject* go = destroyQueue_[i].Get()) DestroyNow(go);
    destroyQueue_.clear();
  }
}

void ObjectStore::DestroyComponentNow(Component* c) {
  GameObject::StructureChanged();
  GameObject* go = c->owner_;
  // The component is disabled and its hook run while it is still in its owner's list. The delete
  // at the end also releases its id, so a second queue entry for it resolves to null.
  lifecycle_.Disable(c);
  routines_.StopAll(c);
  if (c->awakened_) c->OnDestroy();
  auto& comps = go->components_;
  auto it = std::find(comps.begin(), comps.end(), c);
  if (it != comps.end()) comps.erase(it);
  delete c;
}

void ObjectStore::DestroyNow(GameObject* go) {
  GameObject::StructureChanged();
  if (go->IsActiveInHierarchy()) lifecycle_.GoDormantTree(go);
  // OnDestroy for every component of the tree that ever became live.
  scratch_.clear();
  CollectPreOrder(go, scratch_);
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    GameObject* o = const_cast<GameObject*>(scratch_[i]);
    for (Component* c : o->components_) {
      routines_.StopAll(c);
      if (c->awakened_) {
        // Cleared before the call so that the hook runs at most once per component.
        c->awakened_ = false;
        c->OnDestroy();
      }
    }
  }
  if (go->transform_.parent_) {
    auto& sib = go->transform_.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &go->transform_), sib.end());
    go->transform_.parent_ = nullptr;
  } else {
    // Has to come before FreeTree, which clears the scene_ that RemoveRoot reads.
    RemoveRoot(go);
  }
  FreeTree(go);
}

void ObjectStore::DestroyScene(Scene* scene) {
  // The root list is taken whole: removing each root from it would search and shift the rest, and
  // a scene with many objects would take quadratic time to go. Hooks may add roots meanwhile;
  // they go in a later pass.
  while (!scene->roots_.empty()) {
    unloading_.clear();
    for (GameObject* go : scene->roots_) unloading_.emplace_back(go);
    scene->roots_.clear();
    for (const Ref<GameObject>& ref : unloading_) {
      // A hook may have destroyed, moved or parented a later root.
      GameObject* go = ref.Get();
      if (!go || go->scene_ != scene || go->transform_.parent_) continue;
      go->destroyRequested_ = true;
      DestroyNow(go);
    }
  }
  unloading_.clear();
}

void ObjectStore::FreeTree(GameObject* go) {
  // Children first; they detach themselves from this object's list.
  while (!go->transform_.children_.empty()) {
    Transform* child = go->transform_.children_.back();
    go->transform_.children_.pop_back();
    child->parent_ = nullptr;
    FreeTree(child->GetGameObject());
  }
  for (Component* c : go->components_) {
    // Freed without hooks (template library, shutdown): keep the pass lists consistent.
    lifecycle_.Forget(c);
    routines_.StopAll(c);
    delete c;
  }
  go->components_.clear();
  if (!kRecycling) {
    delete go;
    return;
  }
  go->ReleaseIdentity();
  // Recycle, keeping the vectors' and the name's capacity. The name gets room for any name the
  // content uses, so that a copy taking a recycled object never allocates for its name.
  go->name_.clear();
  go->name_.reserve(kRecycledNameCapacity);
  go->scene_ = nullptr;
  go->layer_ = 0;
  go->activeSelf_ = true;
  go->destroyRequested_ = false;
  go->poolKey_ = 0;
  go->pooledFree_ = false;
  go->transform_.parent_ = nullptr;
  go->transform_.localPosition_ = glm::vec3(0);
  go->transform_.localRotation_ = glm::quat(1, 0, 0, 0);
  go->transform_.localScale_ = glm::vec3(1);
  go->transform_.dirty_ = true;
  go->transform_.watched_ = false;
  freeObjects_.push_back(go);
}

}  // namespace starvane
