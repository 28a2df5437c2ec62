/*
 * Keeps an object's flags, scene membership and component list in step with the engine. Changes
 * are recorded on the object and then passed to the current engine, which runs the lifecycle
 * hooks; without an engine only the data changes. Being live is not stored but worked out by
 * walking up the parents, so the order of flag writes and engine calls decides what the hooks see.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace starvane {

GameObject::GameObject() {
  transform_.owner_ = this;
  // Recycled objects keep these; a little room up front spares most regrowth when reuse changes shape.
  components_.reserve(8);
  transform_.children_.reserve(8);
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  const int clamped = std::clamp(layer, 0, 31);
  if (clamped == layer_) return;
  layer_ = clamped;
  // Queries filter by layer: the physics world must look at this object again.
  if (transform_.watched_ && Transform::Watcher()) Transform::Watcher()->Moved(*this);
}

bool GameObject::IsActiveInHierarchy() const {
  if (!scene_ || !scene_->IsLive()) return false;
  for (const Transform* t = &transform_; t; t = t->Parent())
    if (!t->GetGameObject()->activeSelf_) return false;
  return true;
}

bool GameObject::IsDestroying() const {
  for (const Transform* t = &transform_; t; t = t->Parent())
    if (t->GetGameObject()->destroyRequested_) return true;
  return false;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  StructureChanged();
  if (!Engine::Exists()) {
    activeSelf_ = active;
    return;
  }
  Engine& e = Engine::Get();
  if (!active) {
    const bool wasLive = IsActiveInHierarchy();
    // Runs while the flag is still true, so OnDisable hooks still find the object active in the
    // hierarchy.
    if (wasLive) e.OnObjectDeactivating(this);
    activeSelf_ = false;
  } else {
    // Set before the engine call, because GoLiveTree returns at once for an object whose own flag
    // is false.
    activeSelf_ = true;
    if (IsActiveInHierarchy()) e.OnObjectActivated(this);
  }
}

void GameObject::Attach(Component* c) {
  StructureChanged();
  c->owner_ = this;
  components_.push_back(c);
  if (Engine::Exists()) Engine::Get().OnComponentAttached(c);
}

void GameObject::OnParentChanged(bool wasLive) {
  StructureChanged();
  if (!Engine::Exists()) return;
  Engine& e = Engine::Get();
  Transform* p = transform_.Parent();
  if (p) {
    e.RemoveRoot(this);
    // The scene must be updated before the liveness test below, which reads it: moving under a
    // template parent makes the object dormant.
    if (p->GetGameObject()->scene_ != scene_) e.SetSceneRecursive(this, p->GetGameObject()->scene_);
  } else {
    e.AddRoot(this);
  }
  const bool isLive = IsActiveInHierarchy();
  if (wasLive && !isLive)
    e.GoDormantTree(this);
  else if (!wasLive && isLive)
    e.OnObjectActivated(this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (std::size_t i = 0; i < cur->transform_.ChildCount(); ++i) {
      const GameObject* child = cur->transform_.Child(i)->GetGameObject();
      if (child->name_ == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    // "Panel/Play" first matches "Panel", then continues with "Play" from that child. An empty
    // path returns this object itself.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

}  // namespace starvane
