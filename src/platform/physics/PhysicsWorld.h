#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace starvane {

/// Collision detection of one engine on Bullet's collision module. Each physics step it follows the
/// registered colliders' transforms, finds the overlapping pairs and delivers, per pair, trigger
/// enter / stay / leave (when either collider is a trigger) or solid contact begin, to every live
/// component of both objects. Two colliders on the same object never pair. Only real penetration
/// counts (touching faces do not): solid pairs by Bullet's contact points with a negative distance,
/// trigger pairs by an exact overlap test (separating axes for two boxes), which is all a trigger
/// needs and far cheaper than contact generation.
///
/// Delivery order is deterministic: pairs sorted by the registration serials of their colliders (the
/// earlier-registered collider first), and within a pair first the object of the earlier collider.
/// Callbacks may destroy, deactivate or create objects: the events of a step are collected first,
/// and each call is made only while both colliders are still registered. A component whose object is
/// pending destruction gets no more calls; from the next step on, such a collider takes no part (no
/// new pairs, no leave).
class PhysicsWorld final : public EngineSystem, private TransformWatcher {
 public:
  /// Counters of the last physics step.
  struct Stats {
    std::size_t colliders = 0;        ///< registered colliders
    std::size_t touching = 0;         ///< overlapping pairs after the step
    std::size_t events = 0;           ///< enter / stay / leave / contact events collected
    std::size_t moved = 0;            ///< colliders whose pose or shape changed since the previous sync
    std::size_t broadphasePairs = 0;  ///< pairs the broad phase holds (bounds padded, stretched along motion)
  };

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the current engine, or nullptr.
  static PhysicsWorld* Current() { return current_; }

  /// Detection and callbacks; the engine calls it after the physics-step hooks of every fixed step.
  void PhysicsStep(Engine& engine, float dt) override;

  /// See Physics::Raycast.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask);
  /// See Physics::OverlapSphere.
  void OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out, std::uint32_t layerMask);
  /// See Physics::IgnoreLayerCollision.
  void IgnoreLayerCollision(int a, int b, bool ignore);
  /// See Physics::GetIgnoreLayerCollision.
  bool GetIgnoreLayerCollision(int a, int b) const;

  /// Counters of the last step.
  const Stats& LastStepStats() const { return stats_; }

 private:
  friend class Collider;
  struct Impl;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Moved(GameObject& go) override;

  static inline PhysicsWorld* current_ = nullptr;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace starvane
