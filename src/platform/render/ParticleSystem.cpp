/*
 * Emits particles and keeps them all in one shared array. An emitter's Play, Emit or Update asks
 * the store for slots, and Emit fills them with start values; nothing is stepped afterwards,
 * because Evaluate computes position and velocity from age alone. Dead particles stay in the array
 * until a Prune, which runs when a request would exceed the budget and when the render list is
 * built. Emission order is kept throughout, so making room means erasing from the front.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"
#include "platform/core/Transform.h"
#include "platform/render/QualitySettings.h"

namespace starvane {
namespace {
constexpr float kPi = 3.14159265358979f;

// Empties the store with every new engine: particles of a previous engine must not appear.
class StoreReset final : public StaticState {
 protected:
  void Reset() override { ParticleStore::Get().Clear(); }
};
StoreReset gStoreReset;

// Uniform over the unit sphere: equal slices of z cover equal areas, so a uniform z and a uniform
// angle don't crowd the poles. The max keeps rounding from passing a negative number to sqrt.
glm::vec3 RandomDirection(RandomGenerator& rng) {
  const float z = rng.Range(-1.0f, 1.0f);
  const float a = rng.Range(0.0f, 2 * kPi);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

void Particle::Evaluate(float age, glm::vec3& position, glm::vec3& vel) const {
  // Exact solution for drag proportional to velocity. With drag 2, age 1 and no gravity, e is
  // 0.135 and f is 0.432, so a start speed of 3 has fallen to 0.41 after 1.30 units. Near-zero
  // drag takes the plain parabola, as dividing by it would lose precision.
  if (drag > 1e-4f) {
    const float e = std::exp(-drag * age);
    const float f = (1 - e) / drag;
    vel = velocity * e + gravity * f;
    position = origin + velocity * f + gravity * ((age - f) / drag);
  } else {
    vel = velocity + gravity * age;
    position = origin + velocity * age + gravity * (0.5f * age * age);
  }
  // Turns the finished result about the y axis through the origin of the particle's space, so this
  // has to follow the drag and gravity terms.
  if (orbitSpeed != 0) {
    const float a = orbitSpeed * age, c = std::cos(a), s = std::sin(a);
    position = {c * position.x + s * position.z, position.y, -s * position.x + c * position.z};
    vel = {c * vel.x + s * vel.z, vel.y, -s * vel.x + c * vel.z};
  }
}

ParticleStore& ParticleStore::Get() {
  static ParticleStore store;
  return store;
}

// Reserving the full capacity up front keeps later growth from moving the array, since Reserve
// never goes beyond kCapacity.
ParticleStore::ParticleStore() { particles_.reserve(kCapacity); }

void ParticleStore::Prune(double now) {
  // Stable: the array stays in emission order, so the oldest are always at the front.
  std::size_t w = 0;
  for (std::size_t r = 0; r < particles_.size(); ++r) {
    const Particle& p = particles_[r];
    // A particle is dead at exactly its lifetime; ParticleCount uses the same boundary.
    if (now - p.birth >= static_cast<double>(p.lifetime)) continue;
    if (p.local && !p.owner) continue;  // its emitter is gone
    if (w != r) particles_[w] = particles_[r];
    ++w;
  }
  particles_.resize(w);
  const auto budget = static_cast<std::size_t>(std::max(0, QualitySettings::Current().particleBudget));
  const std::size_t limit = std::min(budget, kCapacity);
  if (particles_.size() > limit)
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() - limit));
}

// Returns null with granted at 0 when nothing can be given. The pointer is good only until the
// store next changes, so the caller must fill all granted slots at once.
Particle* ParticleStore::Reserve(int count, double now, int& granted) {
  granted = 0;
  const auto budget =
      static_cast<std::size_t>(std::clamp(QualitySettings::Current().particleBudget, 0, static_cast<int>(kCapacity)));
  if (count <= 0 || budget == 0) return nullptr;
  // A request larger than the whole budget is cut to it: 300 asked of a budget of 256 grants 256
  // and displaces everything held.
  auto n = std::min(static_cast<std::size_t>(count), budget);
  if (particles_.size() + n > budget) Prune(now);
  if (particles_.size() + n > budget) {
    // With a budget of 256, 200 still alive after the prune and 100 wanted, the 44 oldest go and
    // the new ones start at index 156.
    const std::size_t drop = particles_.size() + n - budget;
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  const std::size_t first = particles_.size();
  particles_.resize(first + n);  // within the reserved capacity: no allocation
  granted = static_cast<int>(n);
  return particles_.data() + first;
}

void ParticleStore::RemoveOwner(const ParticleSystem* owner) {
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [owner](const Particle& p) { return p.owner.Get() == owner; }),
                   particles_.end());
}

void ParticleStore::Clear() {
  particles_.clear();
  // Reseeding makes the effects of each new engine draw the same random sequence again.
  rng_.Seed(0x5eed);
}

void ParticleSystem::Play() {
  // A system without an emission rate never counts as playing: its burst goes out below and Update
  // has nothing to do. Calling Play again restarts the clock but leaves earlier particles alive.
  playing_ = settings.emissionRate > 0;
  playStart_ = Engine::Get().Time();
  emitDebt_ = 0;
  Emit(settings.burstCount);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0 || !GetGameObject()) return;
  const double now = Engine::Get().Time();
  ParticleStore& store = ParticleStore::Get();
  int granted = 0;
  Particle* out = store.Reserve(count, now, granted);
  if (!out) return;
  RandomGenerator& rng = store.Rng();
  const ParticleSettings& s = settings;
  const bool local = s.space == ParticleSpace::Local;
  const Transform& t = GetTransform();
  const glm::mat4& m = t.LocalToWorld();
  // The length of the x axis stands for the whole scale, so sizes assume a uniformly scaled
  // emitter.
  const float scale = glm::length(glm::vec3(m[0]));
  const float cosCone = std::cos(glm::radians(std::clamp(s.coneAngle, 0.0f, 180.0f)));
  for (int i = 0; i < granted; ++i) {
    glm::vec3 pos(0.0f), dir(0, 0, 1);
    switch (s.shape) {
      case ParticleShape::Point:
        dir = RandomDirection(rng);
        break;
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        dir = RandomDirection(rng);
        if (s.shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
        // The cube root spreads starts evenly through the ball's volume: a draw of 0.125 gives
        // half the radius, and half the radius encloses an eighth of the volume.
        pos = dir * (s.shapeRadius * std::cbrt(rng.Value()));
        break;
      }
      case ParticleShape::Cone: {
        // Uniform z between the cone's cosine and 1 covers the cap evenly. An angle of 0 sends
        // everything along +z, and 180 gives the full sphere.
        const float z = rng.Range(cosCone, 1.0f);
        const float a = rng.Range(0.0f, 2 * kPi);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        break;
      }
      case ParticleShape::Ring: {
        const float a = rng.Range(0.0f, 2 * kPi);
        dir = {std::cos(a), 0, std::sin(a)};
        pos = dir * s.shapeRadius;
        break;
      }
    }
    const float speed = rng.Range(s.speedMin, s.speedMax);
    Particle& p = out[i];
    if (local) {
      p.origin = pos;
      p.velocity = dir * speed;
      // Gravity is given in world units, but local motion passes through the emitter's matrix when
      // drawn, so the inverse is applied here. At scale 2, a pull of -10 is stored as -5 and drawn
      // as -10. The conversion uses the pose at emission.
      p.gravity = glm::vec3(glm::inverse(glm::mat3(m)) * s.gravity);
    } else {
      p.origin = glm::vec3(m * glm::vec4(pos, 1.0f));
      p.velocity = glm::mat3(m) * (dir * speed);
      p.gravity = s.gravity;
    }
    // The floor keeps the render list's division by lifetime valid. A maximum below the minimum
    // collapses to the minimum.
    p.lifetime = std::max(1e-3f, rng.Range(s.lifetimeMin, std::max(s.lifetimeMin, s.lifetimeMax)));
    p.drag = s.drag;
    p.stretch = s.stretch;
    p.startColor = s.startColor;
    p.endColor = s.endColor;
    // Local sizes stay unscaled because the render list multiplies them by the owner's current
    // scale; scaling here too would apply it twice.
    p.startSize = s.startSize * (local ? 1.0f : scale);
    p.endSize = s.endSize * (local ? 1.0f : scale);
    // Orbiting turns about the origin of the particle's space, which for world particles would be
    // the world's origin, not the emitter.
    p.orbitSpeed = local ? s.orbitSpeed : 0.0f;
    p.local = local;
    p.birth = now;
    p.owner = this;
  }
}

void ParticleSystem::Clear() { ParticleStore::Get().RemoveOwner(this); }

int ParticleSystem::ParticleCount() const {
  const double now = Engine::Get().Time();
  int n = 0;
  // Expired particles may still be in the array, so age is checked as well as owner.
  for (const Particle& p : ParticleStore::Get().Particles())
    if (p.owner.Get() == this && now - p.birth < static_cast<double>(p.lifetime)) ++n;
  return n;
}

void ParticleSystem::OnEnable() {
  if (settings.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  // Local particles belong to the emitter: they vanish with it.
  if (settings.space == ParticleSpace::Local) Clear();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  const Engine& e = Engine::Get();
  if (settings.duration > 0 && e.Time() - playStart_ >= static_cast<double>(settings.duration)) {
    playing_ = false;
    return;
  }
  // Fractions carry over between frames. At 30 per second and a step of 0.125 s the debt is 3.75:
  // 3 are emitted and 0.75 stays, so the next frame reaches 4.5 and emits 4.
  emitDebt_ += settings.emissionRate * e.DeltaTime();
  const int n = static_cast<int>(emitDebt_);
  if (n > 0) {
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

}  // namespace starvane
