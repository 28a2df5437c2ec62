#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/Memory.h"

namespace starvane {

class Object;

/// Slot table that lets weak references detect destruction: a slot's generation changes when its
/// object dies, so every handle to it reads as empty from then on.
/// Identity of an object: a slot and the generation it had when the object took it.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation: the null id
};

struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  /// A free slot: the next free one. A live object's slot while its tree is being copied: the
  /// slot of its counterpart in the copy. Otherwise 0 (slot 0 is never an object's).
  std::uint32_t link = 0;
};

class ObjectRegistry {
 public:
  using Slot = ObjectSlot;
  using Id = ObjectId;

  /// Reserves a slot for an object about to be constructed (copies reserve before they exist).
  static Id Reserve();
  /// Binds a reserved slot to its object.
  static void Bind(Id id, Object* object);
  /// Frees a slot; every handle to it reads as empty afterwards.
  static void Release(Id id);
  /// Resolves an id to its live object, or nullptr.
  static Object* Resolve(Id id) {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }

  // While a tree is copied, each of its objects knows its counterpart, so that a Ref copied with
  // a component of the tree points inside the copy. The copier marks the tree before it clones the
  // components and clears the marks once the copy is built.
  /// Marks `original` as being copied to `copy`.
  static void MarkCopy(Id original, Id copy) {
    if (Slot* s = Live(original)) s->link = copy.index;
  }
  /// Clears the mark of `original`.
  static void ClearCopy(Id original) {
    if (Slot* s = Live(original)) s->link = 0;
  }
  /// The counterpart of `id` in the copy under way, or `id` itself when its object is not copied.
  static Id CopyOf(Id id) {
    const Slot* s = Live(id);
    if (!s || s->link == 0) return id;
    return Id{s->link, slots_[s->link].generation};
  }

 private:
  friend class Object;
  static Slot* Live(Id id) {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.generation == id.generation ? &s : nullptr;
  }
  static std::vector<Slot> slots_;
  static std::uint32_t freeHead_;
};

/// Base of everything the scene owns: scene objects and components. Storage comes from the
/// free-list allocator; identity is a registry slot.
class Object {
 public:
  virtual ~Object();
  /// The registry id of this object.
  ObjectRegistry::Id GetId() const { return id_; }

  static void* operator new(std::size_t size) { return FreeListAllocator::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { FreeListAllocator::Release(p, size); }

 protected:
  Object();
  /// A copy made while its original's tree is being copied takes the identity reserved for it
  /// (its original is marked with it); any other copy takes a fresh one.
  Object(const Object& original);
  Object& operator=(const Object&) { return *this; }  // identity is never assigned
  /// Frees the identity early (recycled objects): handles to it read as empty from now on.
  void ReleaseIdentity();
  /// Takes a fresh identity for a recycled object.
  void AcquireIdentity();

 private:
  ObjectRegistry::Id id_;
};

/// Weak handle to a scene object or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) id_ = static_cast<const Object*>(target)->GetId();
  }
  Ref(const Ref& other) : id_(Remap(other.id_)) {}
  Ref& operator=(const Ref& other) {
    id_ = Remap(other.id_);
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : id_(Remap(other.RawId())) {}

  /// The target, or nullptr when empty or destroyed.
  T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  /// Clears the handle.
  void Reset() { id_ = {}; }
  /// The raw id (for conversions and copy re-pointing).
  ObjectRegistry::Id RawId() const { return id_; }

  /// A handle to `target`, which must be a T. For code that only declares T: a lower layer that
  /// reaches a higher layer's object through an interface the object implements.
  static Ref Adopt(const Object* target) {
    Ref ref;
    if (target) ref.id_ = target->GetId();
    return ref;
  }
  /// The target seen as `I` (a base, or an interface it implements), or nullptr; T may be a class
  /// that is only declared here.
  template <class I>
  I* As() const {
    return dynamic_cast<I*>(ObjectRegistry::Resolve(id_));
  }

 private:
  static ObjectRegistry::Id Remap(ObjectRegistry::Id id) { return ObjectRegistry::CopyOf(id); }
  ObjectRegistry::Id id_{};
};

}  // namespace starvane
