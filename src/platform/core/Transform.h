#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Memory.h"

namespace starvane {

class GameObject;

/// Hears when the world pose of a watched transform may have changed, so that a cache of poses
/// (the physics world's bodies) updates only what moved.
class TransformWatcher {
 public:
  /// `go`'s transform (or its layer) changed since it was last read.
  virtual void Moved(GameObject& go) = 0;

 protected:
  ~TransformWatcher() = default;
};

/// Position, rotation and scale of a scene object, relative to its parent. x is lateral, y up and
/// z forward; angles are in degrees, applied z, then x, then y.
class Transform {
 public:
  /// The object this transform belongs to.
  GameObject* GetGameObject() const { return owner_; }

  /// Position relative to the parent.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  /// Sets the position relative to the parent.
  void SetLocalPosition(const glm::vec3& p);
  /// Rotation relative to the parent.
  const glm::quat& LocalRotation() const { return localRotation_; }
  /// Sets the rotation relative to the parent.
  void SetLocalRotation(const glm::quat& q);
  /// Scale relative to the parent.
  const glm::vec3& LocalScale() const { return localScale_; }
  /// Sets the scale relative to the parent.
  void SetLocalScale(const glm::vec3& s);
  /// Local rotation as angles in degrees, each in [0, 360).
  glm::vec3 LocalEulerAngles() const;
  /// Sets the local rotation from angles in degrees.
  void SetLocalEulerAngles(const glm::vec3& degrees);

  /// World position.
  glm::vec3 Position() const;
  /// Moves the object so that its world position is `p`.
  void SetPosition(const glm::vec3& p);
  /// World rotation.
  glm::quat Rotation() const;
  /// Turns the object so that its world rotation is `q`.
  void SetRotation(const glm::quat& q);
  /// World rotation as angles in degrees.
  glm::vec3 EulerAngles() const;
  /// Sets the world rotation from angles in degrees.
  void SetEulerAngles(const glm::vec3& degrees);
  /// Sets world position and rotation at once.
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  /// World direction of local +z.
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  /// World direction of local +x.
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  /// World direction of local +y.
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  /// Moves by a world-space offset.
  void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  /// Turns so that +z points at `target`, keeping `up` as close to local +y as possible.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
  /// Rotates by angles in degrees about the object's own axes.
  void Rotate(const glm::vec3& degrees);

  /// Matrix from local to world space.
  const glm::mat4& LocalToWorld() const;
  /// Maps a local point to world space.
  glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1)); }
  /// Maps a world point to local space.
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  /// Maps a local direction to world space (rotation only).
  glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }

  /// The parent transform, or nullptr at the root.
  Transform* Parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// Number of direct children.
  std::size_t ChildCount() const { return children_.size(); }
  /// Direct child `i`.
  Transform* Child(std::size_t i) const { return children_[i]; }
  /// Direct child by object name, or nullptr.
  Transform* Find(const char* name) const;
  /// Whether `ancestor` is this transform or one of its parents.
  bool IsChildOf(const Transform* ancestor) const;

  /// Changes whenever the world pose may have changed (own or a parent's); equal stamps mean the
  /// same pose, so a cache of it (physics bodies) can skip the unmoved.
  std::uint64_t Revision() const { return revision_; }

  /// Whether the watcher hears of this transform's moves.
  void SetWatched(bool watched) { watched_ = watched; }
  /// Installs the one watcher (nullptr for none).
  static void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
  /// The installed watcher.
  static TransformWatcher* Watcher() { return watcher_; }

  /// Builds a rotation from angles in degrees (z, then x, then y).
  static glm::quat Euler(const glm::vec3& degrees);
  /// Angles in degrees of a rotation, each in [0, 360).
  static glm::vec3 ToEuler(const glm::quat& q);

 private:
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  friend class ObjectStore;
  friend class Copier;
  friend class ObjectPool;
  friend class SceneLoader;
  void MarkDirty();

  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  FreeVector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  std::uint64_t revision_ = NextRevision();
  bool watched_ = false;

  static std::uint64_t NextRevision() { return ++lastRevision_; }
  static inline std::uint64_t lastRevision_ = 0;
  static inline TransformWatcher* watcher_ = nullptr;
};

}  // namespace starvane
