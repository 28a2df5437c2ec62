#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>

#include "levels/Lanes.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "tools/BotProfile.h"

namespace starvane {

class Collectable;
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
  /// Every number the bot's judgement rests on: what a hit costs, what a pick-up is worth, when to
  /// fire and when to raise the shield.
  struct Weights {
    float instantDeath = 10000;                                ///< cost of touching an instant-death object
    float instantDeathMargin = 0.15f;                          ///< seconds added before and after one
    float hitBase = 60;                                        ///< cost of any hit by an obstacle or force field...
    float hitPerHealth = 400;                                  ///< ...plus this times the share of the health it takes
    float shotBase = 45;                                       ///< cost of an enemy shot in the path...
    float shotWhenHurt = 100;                                  ///< ...plus this times the share of health already lost
    float score = 6, scorePerValue = 1.5f;                     ///< a dark-matter pick-up
    float healthBase = 4, healthNeed = 14, healthFull = 0.5f;  ///< a repair kit (by health lost)
    float ammoBase = 2, ammoNeed = 8;                          ///< a primary ammunition pack
    float specialAmmoBase = 2, specialAmmoNeed = 6;            ///< a secondary ammunition pack
    float shieldBase = 3, shieldNeed = 6, shieldFull = 0.5f;   ///< a shield cell (by shield lost)
    float portal = 4;                                          ///< a portal (it clears the lanes)
    float laneChange = 0.6f;                                   ///< cost of each lane change of a plan
    float outerLane = 0.3f;                                    ///< cost of ending in an outer lane (one way out only)
    float lineUp = 8;                                          ///< bonus for a lane in line with the enemy ahead
    float breakableHealth = 40;      ///< obstacles with less health are shot when they block the plan
    float breakableFrom = 1.2f;      ///< ...once at least this far ahead
    float breakableRange = 9;        ///< ...and at most this far
    float targetRange = 16;          ///< primary fire at enemy ships this close
    float specialRange = 14;         ///< secondary fire at enemy ships this close
    float shotHorizon = 1.5f;        ///< seconds ahead that enemy shots are dodged
    double shotInterval = 0.2;       ///< seconds between primary taps
    double specialInterval = 1.8;    ///< seconds between secondary presses
    double shieldInterval = 0.6;     ///< seconds between shield presses
    float shieldReserve = 0.2f;      ///< share of the shield it must hold to be raised
    float shieldHitWithin = 0.5f;    ///< raised when an unavoidable hit comes within this (s)...
    float shieldShotWithin = 0.45f;  ///< ...or an enemy shot in the lane within this (s)
  };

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
  /// The bot's judgement.
  Weights weights;
  /// The bot's limits: what it sees and how soon it acts on it.
  BotProfile profile = kPerfectBot;

  /// Tag of the bot's input events (the input system's origin), so a recording can tell them apart.
  static constexpr std::uint8_t kOrigin = 1;
  /// Counts one queued event into `stats` the way the bot counts what it does (a tap, a key press).
  static void Tally(const InputEvent& event, Stats& stats);

  /// Observes the frame that just ended and queues the input for the next.
  void EndFrame(Engine& engine) override;
  /// Restarts the bot's own random sequence (its misreads) from a seed.
  void Reseed(std::uint64_t seed);
  /// The counters so far.
  const Stats& GetStats() const { return stats_; }

 private:
  // What an object in the lanes is, looked up once per object (pooled copies keep their parts),
  // and what the bot has made of it so far.
  struct Parts {
    ObjectId id;
    const class Collider* collider = nullptr;
    const class SpawnedObject* spawned = nullptr;
    const class EnemyEntity* enemy = nullptr;
    const class Collectable* collectable = nullptr;
    const class ShootObject* shot = nullptr;
    bool portal = false;
    std::uint64_t seenScan = 0;  // the last scan that saw it (0: none)
    double seenSince = 0;        // game time it came into view
    float misread = 0;           // x offset of a misread lane
  };
  // Something in the lanes ahead: which lanes it covers and from when to when (seconds from now).
  struct Obstruction {
    std::array<bool, Lanes::count> lanes{};
    float from = 0, to = 0;
    float cost = 0;  // > 0 a hit, < 0 a gain
  };
  // What the bot sees at one decision.
  struct View {
    glm::vec3 pos{0.0f};
    float speed = 0;   // forward, at least a little
    int current = 0;   // lane it is in or heading to
    float step = 0;    // seconds of one lane change, key lag included
    float health = 1;  // share of full health
    float primaryAmmo = 0, primaryFraction = 1, specialAmmo = 0, specialFraction = 1;
    std::array<Obstruction, 48> found{};
    std::size_t count = 0;
    const GameObject* target = nullptr;  // nearest enemy ship or boss ahead
    float targetHalfWidth = 0, targetDz = 0;
    std::array<float, Lanes::count> blockerInLane{};  // nearest breakable obstacle ahead per lane
    float incomingInLane = 0;                         // seconds until an enemy shot reaches the ship's lane
  };
  // The lane the bot heads for and what that path runs into.
  struct Plan {
    int lane = 0;
    float cost = 0;
    float firstHit = 0;
  };

  Parts& PartsOf(const GameObject& go);
  bool Notices(Parts& parts, const glm::vec3& pos, bool hazard);
  float SeenX(const Parts& parts, float x, float from) const;
  void Scan(FriendlyEntity& ship, const Spawner& spawner, View& view);
  void ScanLaneObjects(const FriendlyEntity& ship, const Spawner& spawner, View& view);
  void ScanEnemyFire(View& view);
  float PickupGain(const FriendlyEntity& ship, const Collectable& c, const View& view) const;
  Plan PlanLane(const View& view) const;
  void Act(FriendlyEntity& ship, const View& view, const Plan& plan, double now);
  void Add(View& view, float x, float halfWidth, float from, float to, float cost) const;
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
  std::array<Parts, 4096> parts_{};
  const class Camera* camera_ = nullptr;  // the main camera of this scan
  float aspect_ = 1;
  double now_ = 0;
  std::uint64_t scan_ = 0;
  RandomGenerator random_{0x0b07};  // its own: the game's sequence stays the same with any bot
  View view_;                       // kept between decisions: its tables are large
};

/// Adds the bot with `profile` to the engine's systems (after its input system, which it feeds); its
/// misreads follow the engine's seed.
Autoplay* AddAutoplay(Engine& engine, const BotProfile& profile = kPerfectBot);

}  // namespace starvane
