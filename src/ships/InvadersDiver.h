#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace starvane {

class FriendlyEntity;

/// An Invaders attacker of its own, outside the formation: it leaves from behind the formation,
/// dives at where the player's ship was when it set off, fires at the bottom of its dive and climbs
/// away out of the field. The formation's rules do not move it and its death does not count
/// towards the formation's end.
class InvadersDiver final : public Component {
  STARVANE_COMPONENT(InvadersDiver)

 public:
  /// Set when the diver is sent; only an activated diver flies.
  bool _activated = false;
  /// Units per second along its path.
  float _speed = 1.6f;
  /// z at the bottom of the dive (above the blockade row).
  float _bottomZ = 1.1f;
  /// z beyond which it has left the field on its way back.
  float _exitZ = 5.5f;
  /// Shots at the bottom of the dive.
  int _shots = 1;

  /// Whether it is still diving (false once it turned back).
  bool Diving() const { return diving_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Steer(const glm::vec3& target);
  void TurnBack();

  Ref<FriendlyEntity> player_;
  glm::vec3 target_{0.0f};
  bool aimed_ = false;
  bool diving_ = true;
};

}  // namespace starvane
