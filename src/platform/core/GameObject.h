#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Cast.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace starvane {

class Scene;

/// A scene object: a name, an active flag, a layer, a transform and an ordered list of components.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  /// The object's name.
  std::string_view Name() const { return name_; }
  /// Renames the object.
  void SetName(std::string_view name) { name_.assign(name.data(), name.size()); }
  /// The physics and render layer, 0 to 31.
  int Layer() const { return layer_; }
  /// Sets the layer (clamped to 0..31).
  void SetLayer(int layer);
  /// The transform.
  Transform& GetTransform() { return transform_; }
  /// The transform.
  const Transform& GetTransform() const { return transform_; }
  /// The scene the object belongs to.
  Scene* GetScene() const { return scene_; }

  /// The object's own active flag.
  bool IsActiveSelf() const { return activeSelf_; }
  /// Active itself, all parents active, and in a live scene.
  bool IsActiveInHierarchy() const;
  /// Activates or deactivates the object (lifecycle hooks run for the affected components).
  void SetActive(bool active);
  /// Whether Destroy was requested for this object or a parent.
  bool IsDestroying() const;

  /// Adds a component; it becomes live at once when the object is live.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = new T(std::forward<A>(args)...);
    Attach(c);
    return c;
  }
  /// The first component of type T, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (T* t = FastCast<T>(c)) return t;
    return nullptr;
  }
  /// The first T on this object or its descendants, depth first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (std::size_t i = 0; i < transform_.ChildCount(); ++i) {
      const GameObject* child = transform_.Child(i)->GetGameObject();
      if (!includeInactive && !child->IsActiveSelf()) continue;
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  /// The first T on this object or its nearest parent that has one.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  /// Appends every T on this object and its descendants (depth first) to `out`.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !IsActiveInHierarchy()) return;
    for (Component* c : components_)
      if (T* t = FastCast<T>(c)) out.push_back(t);
    for (std::size_t i = 0; i < transform_.ChildCount(); ++i) {
      const GameObject* child = transform_.Child(i)->GetGameObject();
      if (!includeInactive && !child->IsActiveSelf()) continue;
      child->GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  /// The components in order.
  const FreeVector<Component*>& Components() const { return components_; }
  /// Changes whenever any object is created, destroyed, activated, deactivated or re-parented, or
  /// gains or loses a component: a cache of the hierarchy (the UI layout) is current while it stays.
  static std::uint64_t StructureRevision() { return structureRevision_; }
  /// Records a change of the hierarchy (see StructureRevision).
  static void StructureChanged() { ++structureRevision_; }

  /// A descendant by slash-separated path of names ("Panel/Buttons/Play"), or nullptr.
  GameObject* FindChild(std::string_view path) const;

 private:
  friend class Engine;
  friend class Lifecycle;
  friend class ObjectStore;
  friend class Copier;
  friend class ObjectPool;
  friend class SceneLoader;
  friend class Transform;
  GameObject();
  void Attach(Component* c);
  void OnParentChanged(bool wasLive);

  // From the free lists like the rest of the object: copies made mid-run never touch the heap.
  std::basic_string<char, std::char_traits<char>, FreeListStlAllocator<char>> name_;
  Transform transform_;
  FreeVector<Component*> components_;
  Scene* scene_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  std::uint64_t poolKey_ = 0;  // template id of a pooled copy, 0 if not pooled
  bool pooledFree_ = false;
  static inline std::uint64_t structureRevision_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace starvane
