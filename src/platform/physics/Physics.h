#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace starvane {

class GameObject;
class PhysicsWorld;

/// A collider attached to a scene object; follows the object's transform. Inactive objects and
/// disabled colliders take no part: a collider joins the physics world when it is enabled and leaves
/// it when it is disabled, without a trigger leave (pairs it was in simply end; enabling it again
/// starts afresh, with enter events for whatever it overlaps then).
class Collider : public Component {
 public:
  ~Collider() override;

  /// Whether the collider is a trigger volume (reports enter / stay / leave, never blocks).
  bool isTrigger = false;
  /// Centre in the object's local space.
  glm::vec3 center{0.0f};

  /// Tells the physics world that fields of this collider (centre, size, radius, trigger flag)
  /// changed. Each physics step sees such changes anyway; queries between steps look only at
  /// colliders whose objects moved, were added or were flagged here.
  void ShapeChanged();

  void OnEnable() override;
  void OnDisable() override;

  /// World-space bounds (centre and half extents of the axis-aligned box around the collider).
  virtual void WorldBounds(glm::vec3& centre, glm::vec3& halfExtents) const = 0;
  /// Whether the collider is registered with the physics world (live and enabled).
  bool IsRegistered() const { return proxy_ >= 0; }

 protected:
  Collider() = default;
  Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

 private:
  friend class PhysicsWorld;
  std::int32_t proxy_ = -1;  // index in the physics world
};

/// A box: `size` is the full edge length in local units, rotated and scaled with its object.
class BoxCollider final : public Collider {
  STARVANE_COMPONENT(BoxCollider)
 public:
  /// Full edge lengths in local units.
  glm::vec3 size{1.0f};
  void WorldBounds(glm::vec3& centre, glm::vec3& halfExtents) const override;
};

/// A sphere of `radius` local units (scaled by the largest axis of its object's scale).
class SphereCollider final : public Collider {
  STARVANE_COMPONENT(SphereCollider)
 public:
  /// Radius in local units.
  float radius = 0.5f;
  void WorldBounds(glm::vec3& centre, glm::vec3& halfExtents) const override;
};

/// Solid contact between two non-trigger colliders.
struct Collision {
  Collider* collider = nullptr;      ///< the other collider
  GameObject* gameObject = nullptr;  ///< the other object
  glm::vec3 point{0.0f};             ///< a contact point in world space
  glm::vec3 normal{0.0f};            ///< contact normal pointing towards this object
};

/// Result of a ray cast.
struct RaycastHit {
  Collider* collider = nullptr;  ///< the collider hit
  glm::vec3 point{0.0f};         ///< where the ray enters it, world space
  glm::vec3 normal{0.0f};        ///< surface normal there
  float distance = 0.0f;         ///< from the ray origin to `point`
};

/// The colliders found by one sphere query, in storage lent by the physics module and handed back
/// when this goes out of scope: steady play allocates nothing, and a query made while another's
/// results are still in use (damage that leads to a second query) gets storage of its own.
class OverlapResults {
 public:
  ~OverlapResults();
  OverlapResults(const OverlapResults&) = delete;
  OverlapResults& operator=(const OverlapResults&) = delete;

  /// The colliders, nearest first (see Physics::OverlapSphere).
  const std::vector<Collider*>& List() const { return *list_; }
  std::vector<Collider*>::const_iterator begin() const { return list_->begin(); }
  std::vector<Collider*>::const_iterator end() const { return list_->end(); }
  std::size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  Collider* operator[](std::size_t i) const { return (*list_)[i]; }

 private:
  friend struct Physics;
  OverlapResults(const glm::vec3& centre, float radius, std::uint32_t layerMask);
  std::vector<Collider*>* list_;
};

/// Class-wide physics queries and the layer collision matrix of the current engine. Queries see the
/// transforms and layers as they are at the moment of the call, also between physics steps;
/// collider fields edited after the collider joined are seen from the next step on, or at once
/// after Collider::ShapeChanged().
struct Physics {
  /// Mask with every layer.
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  /// Nearest collider hit by the ray (any length when maxDistance <= 0), triggers included. A collider
  /// that contains the origin is not hit (the ray must enter it); equal distances go to the collider
  /// registered first.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 0,
                      std::uint32_t layerMask = kAllLayers);
  /// Colliders overlapping a sphere (touching counts), triggers included, replacing the contents of
  /// `out`. Order: nearest first by the distance from `centre` to the collider's surface (0 for
  /// colliders that contain it), equal distances in registration order.
  static void OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                            std::uint32_t layerMask = kAllLayers);
  /// The same query into lent storage: `for (Collider* c : Physics::OverlapSphere(p, r)) ...`.
  static OverlapResults OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask = kAllLayers);
  /// Makes colliders on layers a and b ignore each other (no triggers, no contacts), or interact again;
  /// all layer pairs interact by default. Queries are not affected.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  /// Whether layers a and b ignore each other.
  static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace starvane
