#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/input/Key.h"
#include "tools/Autoplay.h"

namespace starvane {

class FriendlyEntity;
class Spawner;
class Weapon;

/// The bot that plays Invaders runs through the player's own input: it holds the left or right arrow
/// to side-step, taps to fire and presses the arrows up and down for the secondary weapon and the
/// shield, as a keyboard and a finger would; its events carry the Highway bot's tag, so recordings
/// and reports treat both bots alike. It reads the field at the end of each frame: the formation
/// and the bonus ship with where they will be when a shot gets there, the enemy shots with where
/// they cross the player's line, and the blockades that stop them. It heads for the spot that keeps
/// it clear of the shots it can still dodge, prefers cover behind a blockade when it cannot shoot,
/// moves under gaps in the blockade row where a shot would meet a ship, and fires when lined up. It
/// does nothing outside Playing or outside the Invaders mode.
class InvadersAutoplay final : public EngineSystem {
 public:
  /// Every number the bot's judgement rests on.
  struct Weights {
    float shotCost = 100;          ///< an enemy shot that would hit the ship where it will be
    float shotMargin = 0.04f;      ///< added to the ship's and the shot's half widths
    float lineUp = 10;             ///< a spot from which a shot would meet a formation ship
    float lineUpBonus = 18;        ///< ...or the bonus ship
    float lowerRowUrgency = 6;     ///< extra for a ship close to the player's line (per unit nearer)
    float cover = 3;               ///< a spot under a blockade while it cannot shoot
    float travel = 1.5f;           ///< cost per unit of side step to get there
    float stay = 0.4f;             ///< bonus for the spot it already heads for (no dithering)
    float deadBand = 0.015f;       ///< closer than this, it stops stepping
    float horizon = 1.6f;          ///< seconds ahead that enemy shots are considered
    double fireInterval = 0.12;    ///< seconds between primary shots
    double specialInterval = 1.5;  ///< seconds between secondary shots
    double shieldInterval = 0.8;   ///< seconds between shield presses
    float shieldReserve = 0.25f;   ///< share of the shield it must hold to raise it
    float shieldWithin = 0.35f;    ///< raised when an unavoidable shot lands within this (s)
  };

  /// What the bot did, for reports.
  struct Stats {
    std::uint64_t steps = 0;     ///< side steps begun (an arrow pressed)
    std::uint64_t shots = 0;     ///< primary shots fired
    std::uint64_t specials = 0;  ///< secondary shots fired
    std::uint64_t shields = 0;   ///< shield presses
    std::uint64_t dodges = 0;    ///< side steps begun to leave the path of a shot
  };

  /// While false the bot only watches.
  bool active = true;
  /// The bot's judgement.
  Weights weights;

  /// Observes the frame that just ended and holds or releases the keys for the next.
  void EndFrame(Engine& engine) override;
  /// The counters so far.
  const Stats& GetStats() const { return stats_; }
  /// What it did, counted from its input events as the Highway bot counts its own (side steps
  /// count as lane changes), which is also what a recording's replay counts.
  const Autoplay::Stats& Tally() const { return tally_; }

 private:
  static constexpr std::size_t kSpots = 61;     // candidate positions across the strip
  static constexpr std::size_t kMaxShips = 48;  // formation and bonus ships seen at once
  static constexpr std::size_t kMaxShots = 96;  // enemy shots seen at once
  static constexpr std::size_t kMaxCover = 12;  // blockades

  struct Ship {
    float x = 0, z = 0, halfWidth = 0, halfDepth = 0, vx = 0;
    bool bonus = false;
  };
  struct Shot {
    float x = 0, z = 0, vx = 0, vz = 0;  // position and velocity in the plane
    float arrive = 0;                    // seconds until it reaches the player's line
    float cross = 0;                     // x where it does
  };
  struct Cover {
    float x = 0, z = 0, halfWidth = 0, halfDepth = 0;
  };
  // What the bot sees at one decision.
  struct View {
    float x = 0, z = 0, halfWidth = 0.1f, limit = 1;
    float shotSpeed = 6;  // of the ship's own shots, in this mode
    float health = 1, shieldShare = 0;
    float ammo = 0, specialAmmo = 0;
    std::array<Ship, kMaxShips> ships{};
    std::size_t shipCount = 0;
    std::array<Shot, kMaxShots> shots{};
    std::size_t shotCount = 0;
    std::array<Cover, kMaxCover> cover{};
    std::size_t coverCount = 0;
  };
  // The spot the bot heads for and what it faces there.
  struct Plan {
    float x = 0;
    float danger = 0;       // shots that would still hit on the way there
    float firstHit = 1e9f;  // seconds to the earliest of them
    bool dodge = false;     // the current spot is in the path of a shot
  };

  void Scan(const FriendlyEntity& ship, const Spawner& spawner, View& view);
  void ScanShips(const Spawner& spawner, View& view);
  void ScanShots(View& view) const;
  bool Covered(const View& view, float x, float z) const;
  // The ship a shot fired from `x` now would meet (index into view.ships), or -1 (cover or nothing).
  int ShotMeets(const View& view, float x) const;
  float Danger(const View& view, float target, float& firstHit) const;
  Plan PlanSpot(const View& view) const;
  void Act(const View& view, const Plan& plan, double now);
  void Hold(Key key);
  void ReleaseHeld();
  void Press(Key key);
  void Tap();

  Stats stats_;
  Autoplay::Stats tally_;
  double nextShot_ = 0, nextSpecial_ = 0, nextShield_ = 0;
  float heading_ = 0;
  bool haveHeading_ = false;
  Key held_ = Key::None;
  bool holding_ = false;
  Ref<FriendlyEntity> ship_;
  Ref<Weapon> primary_, special_;
  // Last x seen per formation object (by id slot), for the formation's sideways speed.
  std::array<ObjectId, 128> seenId_{};
  std::array<float, 128> seenX_{};
  View view_;
};

/// Adds the Invaders bot to the engine's systems (after its input system, which it feeds).
InvadersAutoplay* AddInvadersAutoplay(Engine& engine);

}  // namespace starvane
