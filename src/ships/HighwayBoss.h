#pragma once
#include "platform/core/Engine.h"

namespace starvane {

class EnemyEntity;

/// Flight and fire of a Highway boss (an EnemyEntity of sub-class Boss on the same object). It
/// flies in from far ahead, holds station ahead of the player while sweeping across the lanes and
/// firing volleys at the player, and leaves again when its battle time has run out. The spawner
/// pays its dark-matter reward when it is shot down.
class HighwayBoss final : public Component {
  STARVANE_COMPONENT(HighwayBoss)

 public:
  /// Phase of the encounter.
  enum class BossPhase { Approaching = 0, Fighting = 1, Leaving = 2 };

  /// Closing speed while flying in, units per second relative to the player.
  float _approachSpeed = 40;
  /// Distance ahead of the player that it holds while fighting.
  float _stationDistance = 9;
  /// Half-width of its sweep across the lanes.
  float _sweepWidth = 1;
  /// Angular speed of the sweep, radians per second.
  float _sweepSpeed = 0.8f;
  /// Seconds between volleys.
  float _fireInterval = 1.25f;
  /// Seconds on station before it gives up and leaves.
  float _battleDuration = 40;
  /// Speed at which it pulls away when leaving, units per second relative to the player.
  float _leaveSpeed = 25;
  /// Distance ahead of its station at which a leaving boss is gone.
  float _leaveDistance = 60;
  /// Dark matter the run earns when the boss is shot down.
  int _darkMatterReward = 25;

  /// Dark matter for shooting it down.
  int GetReward() const { return _darkMatterReward; }
  /// Current phase.
  BossPhase GetPhase() const { return _phase; }

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void AimAndFire(EnemyEntity* ship, const glm::vec3& target);

  BossPhase _phase = BossPhase::Approaching;
  Ref<GameObject> _player;
  float _gap = 0;         // distance beyond the station point
  float _sweepPhase = 0;  // radians
  float _fireTimer = 0;
  float _battleTimer = 0;
};

}  // namespace starvane
