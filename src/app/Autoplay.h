#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/input/Key.h"

namespace starvane {

class FriendlyEntity;
class Spawner;

/// The bot that plays Highway runs through the player's own input: it reads the lanes at the end of
/// each frame and queues arrow keys (lane changes, secondary fire, shield) and taps (primary fire)
/// for the next one, exactly as a keyboard or a finger would. It steers into the lane that avoids
/// the hazards ahead and collects the most useful pick-ups, dodges enemy fire where it can, raises
/// the shield when a hit is coming anyway, and shoots at enemy ships, bosses and obstacles it
/// cannot steer around. It does nothing outside Playing and Tutorial.
class Autoplay final : public EngineSystem {
 public:
  /// What the bot did, for reports.
  struct Stats {
    std::uint64_t laneChanges = 0;  ///< arrow keys left/right queued
    std::uint64_t shots = 0;        ///< taps queued
    std::uint64_t specials = 0;     ///< up-arrow presses queued
    std::uint64_t shields = 0;      ///< down-arrow presses queued
  };

  /// Decides at most every `decisionInterval` seconds of game time (lane choice); fire and shield
  /// checks run at the same rate.
  float decisionInterval = 1.0f / 20.0f;
  /// How far ahead, in seconds of flight, the bot looks.
  float horizonSeconds = 1.9f;
  /// While false the bot only watches (the player has the controls alone).
  bool active = true;

  /// Observes the frame that just ended and queues the input for the next.
  void EndFrame(Engine& engine) override;
  /// The counters so far.
  const Stats& GetStats() const { return stats_; }

 private:
  // What an object in the lanes is, looked up once per object (pooled copies keep their parts).
  struct Parts {
    ObjectId id;
    const class Collider* collider = nullptr;
    const class SpawnedObject* spawned = nullptr;
    const class EnemyEntity* enemy = nullptr;
    const class Collectable* collectable = nullptr;
    const class ShootObject* shot = nullptr;
    bool portal = false;
  };
  const Parts& PartsOf(const GameObject& go);
  void Decide(FriendlyEntity& ship, const Spawner& spawner, double now);
  void Tap();
  void Press(Key key);

  Stats stats_;
  double nextDecision_ = 0;
  double nextShot_ = 0;
  double nextSpecial_ = 0;
  double nextShield_ = 0;
  double moveUntil_ = 0;  // a lane change is under way until then (or until the ship arrives)
  float moveTarget_ = 0;  // x the current lane change goes to
  bool moving_ = false;
  Ref<FriendlyEntity> ship_;
  Ref<class Weapon> primary_, special_;
  std::array<Parts, 1024> parts_{};
};

/// Adds the bot to the engine's systems (after its input system, which it feeds).
Autoplay* AddAutoplay(Engine& engine);

}  // namespace starvane
