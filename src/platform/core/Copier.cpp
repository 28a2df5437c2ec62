#include "platform/core/Copier.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ObjectStore.h"
#include "platform/core/Scene.h"

namespace starvane {

namespace {
[[noreturn]] void Fail(const char* what, const std::type_info& type) {
  std::fprintf(stderr, "starvane: copying component %s: %s\n", type.name(), what);
  std::abort();
}
}  // namespace

Copier::Copier(ObjectStore& store, Lifecycle& lifecycle) : store_(store), lifecycle_(lifecycle) {}

// Every object of the tree gets its copy and every component its id before anything is cloned, and
// each original is marked with its counterpart, so that references copied during cloning point
// into the copy.
void Copier::Reserve(const GameObject* original, Scene* scene) {
  sources_.clear();
  targets_.clear();
  reserved_.clear();
  ObjectStore::CollectPreOrder(original, sources_);
  for (const GameObject* src : sources_) {
    GameObject* dst = store_.NewObject(scene);
    targets_.push_back(dst);
    ObjectRegistry::MarkCopy(src->GetId(), dst->GetId());
    for (const Component* c : src->components_) {
      const ObjectRegistry::Id id = ObjectRegistry::Reserve();
      reserved_.push_back(id);
      ObjectRegistry::MarkCopy(c->GetId(), id);
    }
  }
}

void Copier::Build() {
  std::size_t reserved = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const GameObject* src = sources_[i];
    GameObject* dst = targets_[i];
    dst->name_ = src->name_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    dst->transform_.localPosition_ = src->transform_.localPosition_;
    dst->transform_.localRotation_ = src->transform_.localRotation_;
    dst->transform_.localScale_ = src->transform_.localScale_;
    dst->transform_.dirty_ = true;
    if (i > 0) {
      // The parent was copied earlier in pre-order.
      const GameObject* srcParent = src->transform_.parent_->GetGameObject();
      const auto at = std::find(sources_.begin(), sources_.end(), srcParent) - sources_.begin();
      Transform* p = &targets_[static_cast<std::size_t>(at)]->transform_;
      dst->transform_.parent_ = p;
      p->children_.push_back(&dst->transform_);
    }
    for (const Component* c : src->components_) {
      const ObjectRegistry::Id id = reserved_[reserved++];
      Component* cc = c->Clone();
      if (typeid(*cc) != typeid(*c)) Fail("the class lacks STARVANE_COMPONENT", typeid(*c));
      // The clone takes the id its original is marked with; references into the copy rely on it.
      if (cc->GetId().index != id.index || cc->GetId().generation != id.generation)
        Fail("the copy did not take its reserved id", typeid(*c));
      cc->owner_ = dst;
      dst->components_.push_back(cc);
    }
  }
}

// The tree is copied: references copied from now on keep their targets.
void Copier::ClearMarks() {
  for (const GameObject* src : sources_) {
    ObjectRegistry::ClearCopy(src->GetId());
    for (const Component* c : src->components_) ObjectRegistry::ClearCopy(c->GetId());
  }
}

GameObject* Copier::Copy(const GameObject* original, Scene* scene, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent) {
  if (!original) return nullptr;
  GameObject::StructureChanged();
  Reserve(original, scene);
  Build();
  ClearMarks();
  GameObject* root = targets_.front();
  if (parent) {
    root->transform_.parent_ = parent;
    parent->children_.push_back(&root->transform_);
  } else {
    scene->roots_.push_back(root);
  }
  root->transform_.dirty_ = true;
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  if (root->IsActiveInHierarchy()) lifecycle_.GoLiveTree(root);
  return root;
}

}  // namespace starvane
