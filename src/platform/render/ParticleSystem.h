#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

namespace starvane {

/// Where new particles start and which way they fly (in the emitter's local space).
enum class ParticleShape {
  Point,       ///< from the centre in every direction
  Sphere,      ///< from inside a ball of shapeRadius, outward
  Hemisphere,  ///< like Sphere, upper half (+y) only
  Cone,        ///< along +z within coneAngle degrees of the axis
  Ring,        ///< from a circle of shapeRadius in the xz plane, outward in that plane
};

/// Whether particles stay where they were emitted or move with their emitter.
enum class ParticleSpace { World, Local };

/// How a particle system emits and how its particles live.
struct ParticleSettings {
  int burstCount = 20;                         ///< particles emitted by Play()
  float emissionRate = 0;                      ///< particles per second while playing (0: bursts only)
  float duration = 0;                          ///< seconds of continuous emission after Play (0: until Stop)
  float lifetimeMin = 0.4f;                    ///< shortest particle life, seconds
  float lifetimeMax = 0.8f;                    ///< longest particle life
  float speedMin = 1.0f;                       ///< slowest start speed, units per second
  float speedMax = 3.0f;                       ///< fastest start speed
  float startSize = 0.2f;                      ///< size at birth
  float endSize = 0.0f;                        ///< size at death (linear over life)
  glm::vec4 startColor{1.0f};                  ///< colour at birth (alpha scales brightness: particles add light)
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  ///< colour at death
  glm::vec3 gravity{0.0f};                     ///< world acceleration, units per second squared
  float drag = 0;                              ///< velocity lost per second, as a rate
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0;    ///< radius of Sphere, Hemisphere and Ring shapes
  float coneAngle = 25.0f;  ///< half angle of the Cone shape, degrees
  float stretch = 0;        ///< streak length in seconds of travel (sparks with trails)
  float orbitSpeed = 0;     ///< radians per second about the local y axis (Local space)
  ParticleSpace space = ParticleSpace::World;
  bool playOnEnable = true;  ///< Play() each time the object becomes active
};

/// One live particle. Motion is closed-form in game time, so a paused game (time scale 0) freezes it
/// and no per-frame simulation step is needed.
struct Particle {
  glm::vec3 origin{0.0f};    ///< start position (world, or emitter-local for Local space)
  float lifetime = 1;        ///< seconds
  glm::vec3 velocity{0.0f};  ///< start velocity
  float drag = 0;
  glm::vec3 gravity{0.0f};
  float stretch = 0;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  float startSize = 0.1f;
  float endSize = 0;
  float orbitSpeed = 0;
  bool local = false;
  double birth = 0;  ///< game time of emission
  Ref<class ParticleSystem> owner;

  /// Position and velocity `age` seconds after birth, in the particle's own space.
  void Evaluate(float age, glm::vec3& position, glm::vec3& vel) const;
};

/// Every live particle of the engine in one fixed-capacity array, in emission order. The quality
/// level's budget caps how many live at once: a burst beyond it replaces the oldest particles.
class ParticleStore {
 public:
  /// Hard capacity (the largest budget); storage is reserved once.
  static constexpr std::size_t kCapacity = 4096;

  /// The store.
  static ParticleStore& Get();
  /// Room for `count` new particles at game time `now` (drops dead ones, then the oldest); returns the
  /// first slot to fill and the number of slots granted.
  Particle* Reserve(int count, double now, int& granted);
  /// Drops particles whose life has ended at `now` and any above the current budget.
  void Prune(double now);
  /// Live particles (call Prune first for an exact count).
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Number of particles held.
  std::size_t Count() const { return particles_.size(); }
  /// Removes every particle of one system.
  void RemoveOwner(const ParticleSystem* owner);
  /// Removes everything (a new engine does this).
  void Clear();
  /// The generator used for emission: effects never consume the game's random numbers.
  RandomGenerator& Rng() { return rng_; }

 private:
  ParticleStore();
  std::vector<Particle> particles_;
  RandomGenerator rng_{0x5eed};
};

/// Emits particle bursts and streams (explosions, hits, warps, pick-ups, portals, smoke).
class ParticleSystem final : public Component {
  STARVANE_COMPONENT(ParticleSystem)
 public:
  ParticleSystem() = default;
  /// A system with these settings.
  explicit ParticleSystem(const ParticleSettings& s) : settings(s) {}

  ParticleSettings settings;  ///< emission and particle look

  /// Emits the burst and starts continuous emission.
  void Play();
  /// Stops continuous emission; live particles finish their lives.
  void Stop() { playing_ = false; }
  /// Emits `count` particles now.
  void Emit(int count);
  /// Removes this system's particles at once.
  void Clear();
  /// Whether continuous emission is on.
  bool IsPlaying() const { return playing_; }
  /// Particles of this system alive at the current game time.
  int ParticleCount() const;
  /// Whether this system still has live particles or is emitting.
  bool IsAlive() const { return playing_ || ParticleCount() > 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false;
  double playStart_ = 0;
  float emitDebt_ = 0;
};

}  // namespace starvane
