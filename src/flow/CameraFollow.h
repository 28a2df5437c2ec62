#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace starvane {

/// The chase camera of the game scenes: keeps the distance it starts at from the player's ship,
/// eased, behind the ship in Highway runs (stopping once the run is won) and twice as high above it
/// in Invaders runs.
class CameraFollow final : public Component {
  STARVANE_COMPONENT(CameraFollow)
 public:
  /// The player's ship (scene-set, else the first PlayerShip found).
  Ref<GameObject> target;
  /// Easing rate per second.
  float smoothing = 5;

  /// The kept distance, taken before the first frame.
  const glm::vec3& Offset() const { return offset; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  glm::vec3 offset{0.0f};

  bool started_ = false;

  void FindTarget();
  void TakeShip(GameObject* ship);
  void EaseTowards(const glm::vec3& goal, float elapsed);
};

}  // namespace starvane
