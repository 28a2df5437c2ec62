/*
 * Moves, scales and colours scene objects from the clock, the ship's position or entity events,
 * and plays a few sounds at the edge of a change. Components that react to events join them in
 * OnEnable and leave them in OnDisable; the shake and flicker handlers store a remaining time,
 * which Update then runs down. EnvironmentLook writes the shared RenderSettings, which is also
 * where the next environment's blend starts from.
 */
#include "content/Look.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>

#include "content/MusicPlayer.h"
#include "flow/AudioManager.h"
#include "flow/CameraMenu.h"
#include "flow/GameControl.h"
#include "flow/LockVisuals.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "progress/Accessibility.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"

namespace starvane::content {

void Spin::Update() {
  const glm::vec3 step = degreesPerSecond * Time::DeltaTime();
  // Compared bit for bit, so that the turn is exactly the one Transform::Rotate would make.
  if (std::memcmp(&step, &step_, sizeof step) != 0) {
    step_ = step;
    turn_ = Transform::Euler(step);
  }
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  Transform& t = GetTransform();
  t.SetLocalRotation(t.LocalRotation() * turn_);
}

void Bob::Start() {
  base_ = GetTransform().LocalPosition();
  // Neighbouring pick-ups should not bob in step.
  const glm::vec3 w = GetTransform().Position();
  // The phase is in radians and comes from the world position, so it is the same on each run: one
  // unit along x puts a pick-up 2.1 ahead.
  phase_ = w.x * 2.1f + w.z * 0.7f;
}

void Bob::Update() {
  // The height is worked out from the clock and base_, not added up, so it cannot drift.
  const float t = static_cast<float>(Time::Now()) * rate + phase_;
  GetTransform().SetLocalPosition(base_ + glm::vec3(0, std::sin(t) * amplitude, 0));
}

void Pulse::Update() {
  // Maps the sine from -1..1 to 0..1: with the default limits a sine of 0 gives a scale of 1.0.
  const float t = 0.5f + 0.5f * std::sin(static_cast<float>(Time::Now()) * rate);
  GetTransform().SetLocalScale(glm::vec3(minScale + (maxScale - minScale) * t));
}

void StripeScroll::Update() {
  const float span = to - from;
  // A span of zero would make fmod return NaN.
  if (span <= 0) return;
  // With the defaults the span is 0.44: after 1 second the travel is 0.5, fmod leaves 0.06 and y
  // is -0.16.
  const float y = from + std::fmod(static_cast<float>(Time::Now()) * speed, span);
  glm::vec3 p = GetTransform().LocalPosition();
  p.y = y;
  GetTransform().SetLocalPosition(p);
}

void EnvironmentLook::OnEnable() {
  if (musicTheme >= 0) MusicPlayer::EnvironmentShown(musicTheme);
  // Takes whatever is shown now, even a blend cut off halfway, so the new one starts without a
  // jump.
  from_ = RenderSettings::Get();
  elapsed_ = 0;
  if (blendSeconds <= 0) RenderSettings::Get() = settings;
}

void EnvironmentLook::Update() {
  if (elapsed_ >= blendSeconds) return;
  elapsed_ += Time::DeltaTime();
  const float t = blendSeconds > 0 ? std::clamp(elapsed_ / blendSeconds, 0.0f, 1.0f) : 1.0f;
  // Smoothstep, slow at both ends: t = 0.25 gives k = 0.156, t = 0.5 gives 0.5.
  const float k = t * t * (3.0f - 2.0f * t);
  RenderSettings& rs = RenderSettings::Get();
  // Fields that are not mixed below switch to the new look at once.
  rs = settings;
  auto mix = [k](const glm::vec3& a, const glm::vec3& b) { return glm::mix(a, b, k); };
  auto mixf = [k](float a, float b) { return a + (b - a) * k; };
  // A mix of two unit vectors is shorter than one, hence the normalize.
  rs.lightDirection = glm::normalize(mix(from_.lightDirection, settings.lightDirection));
  rs.lightColor = mix(from_.lightColor, settings.lightColor);
  rs.ambientSky = mix(from_.ambientSky, settings.ambientSky);
  rs.ambientGround = mix(from_.ambientGround, settings.ambientGround);
  rs.rimColor = mix(from_.rimColor, settings.rimColor);
  rs.fogColor = mix(from_.fogColor, settings.fogColor);
  rs.fogStart = mixf(from_.fogStart, settings.fogStart);
  rs.fogEnd = mixf(from_.fogEnd, settings.fogEnd);
  rs.nebulaColorA = mix(from_.nebulaColorA, settings.nebulaColorA);
  rs.nebulaColorB = mix(from_.nebulaColorB, settings.nebulaColorB);
  rs.starDensity = mixf(from_.starDensity, settings.starDensity);
  // The factor is 1 at both ends and 0.3 at t = 0.5, the moment the seed switches.
  const float dip = 1.0f - 0.7f * std::sin(t * glm::pi<float>());
  rs.nebulaIntensity = mixf(from_.nebulaIntensity, settings.nebulaIntensity) * dip;
  rs.nebulaSeed = t < 0.5f ? from_.nebulaSeed : settings.nebulaSeed;
}

void LaneGuide::OnEnable() { GameControl::onShipSpawned.Join<&LaneGuide::TakeShip>(this); }

void LaneGuide::OnDisable() { GameControl::onShipSpawned.Leave<&LaneGuide::TakeShip>(this); }

void LaneGuide::TakeShip(FriendlyEntity* ship) {
  // The first ship is kept; later spawns are ignored while the reference holds.
  if (!player && ship) player = ship->GetGameObject();
}

void LaneGuide::Start() {
  if (!player)
    if (const FriendlyEntity* ship = Engine::Get().FindObjectOfType<FriendlyEntity>()) player = ship->GetGameObject();
}

void LaneGuide::LateFollow() {
  const GameObject* p = player.Get();
  if (!p || step <= 0) return;
  // Rounds down to a whole step: with step 2, z = 7.8 gives 6 and z = -0.5 gives -2.
  const float z = std::floor(p->GetTransform().Position().z / step) * step;
  glm::vec3 here = GetTransform().Position();
  here.z = z;
  GetTransform().SetPosition(here);
}

void LaneGuide::Update() { LateFollow(); }

void LaneFraming::Update() {
  Camera* cam = GetGameObject()->GetComponentInChildren<Camera>();
  const glm::vec2 screen = Input::ScreenSize();
  if (!cam || screen.x <= 0 || screen.y <= 0) return;
  const float aspect = screen.x / screen.y;
  // Turns the wanted horizontal angle into a vertical one. At 40 degrees a square screen gives 40,
  // a 16:9 one about 23, raised to 36, and an upright 9:16 one about 66, cut to 62.
  const float half = std::tan(glm::radians(horizontalFieldOfView * 0.5f)) / aspect;
  cam->fieldOfView = std::clamp(glm::degrees(2.0f * std::atan(half)), minVertical, maxVertical);
  // 0 on a square or wide screen, 1 on a phone held upright.
  const float tall = std::clamp((1.0f - aspect) / (1.0f - portraitAspect), 0.0f, 1.0f);
  GetTransform().SetLocalPosition(portraitOffset * tall);
  GetTransform().SetLocalEulerAngles({portraitPitch * tall, 0, 0});
}

void CameraShake::OnEnable() {
  Entity::onDamagedE.Join<&CameraShake::OnDamaged>(this);
  Entity::onDestroyedE.Join<&CameraShake::OnDestroyed>(this);
}

void CameraShake::OnDisable() {
  Entity::onDamagedE.Leave<&CameraShake::OnDamaged>(this);
  Entity::onDestroyedE.Leave<&CameraShake::OnDestroyed>(this);
}

void CameraShake::Shake(float amplitude) {
  if (Accessibility::ReducedMotion()) return;
  // A weaker shake does not shrink a running one, though it restarts the time: a hit during the
  // death shake keeps 0.16. A finished shake counts as 0.
  amplitude_ = std::max(amplitude_ * (left_ > 0 ? 1.0f : 0.0f), amplitude);
  left_ = duration;
}

void CameraShake::OnDamaged(Entity* entity) {
  if (!entity || !entity->GetFriendlyEntity()) return;
  // Healing and regeneration raise the same event: only a loss shakes.
  if (lastHealth_ >= 0 && entity->_currentHealth < lastHealth_) Shake(hitAmplitude);
  lastHealth_ = entity->_currentHealth;
}

void CameraShake::OnDestroyed(Entity* entity) {
  if (entity && entity->GetFriendlyEntity()) Shake(deathAmplitude);
}

void CameraShake::Update() {
  if (left_ <= 0) return;
  // Real time: under the death beat's slow motion a shake must still shake.
  const float dt = Engine::Get().UnscaledDeltaTime();
  left_ -= dt;
  clock_ += dt;
  // Fades linearly. On the frame the time runs out k is 0, which puts the lens back at its local
  // origin.
  const float k = left_ > 0 ? amplitude_ * (left_ / duration) : 0.0f;
  const float t = clock_;
  GetTransform().SetLocalPosition(glm::vec3(std::sin(t * 71.0f) * k, std::sin(t * 53.0f + 1.3f) * k, 0));
}

// Without this the first Update would take the distance from x = 0 as a move.
void LaneWhoosh::Start() { lastX_ = GetTransform().Position().x; }

void LaneWhoosh::Update() {
  const glm::vec3 p = GetTransform().Position();
  const float dx = p.x - lastX_;
  lastX_ = p.x;
  const bool moving = std::fabs(dx) > 1e-4f;
  const GameControl* gc = GameControl::_instance;
  // A scene without a GameControl counts as Highway.
  const bool highway = !gc || gc->_gameType != GameControl::GameType::Invaders;
  if (moving && !moving_ && highway && Time::TimeScale() > 0)
    AudioManager::PlayClip(_clip, p + glm::vec3(dx > 0 ? sideOffset : -sideOffset, 0, 0));
  moving_ = moving;
}

void ShowWhileUnlocked::Update() {
  GameObject* t = target.Get();
  const CameraMenu* camera = CameraMenu::instance;
  if (!t || !camera) return;
  const auto& positions = camera->_cameraShipPositions;
  // A negative selection would become a huge index here and fail the bounds test below, which
  // leaves the target shown.
  const auto at = static_cast<std::size_t>(camera->ShipSelected());
  const GameObject* position = at < positions.size() ? positions[at].Get() : nullptr;
  const bool locked = position && position->GetComponentInChildren<LockVisuals>() != nullptr;
  if (t->IsActiveSelf() == locked) t->SetActive(!locked);
}

void ShieldChime::OnEnable() { Entity::onShieldActivationE.Join<&ShieldChime::OnShield>(this); }

void ShieldChime::OnDisable() { Entity::onShieldActivationE.Leave<&ShieldChime::OnShield>(this); }

void ShieldChime::OnShield(Entity* entity) {
  // The event is static and also carries other entities' shields.
  if (entity != GetComponent<Entity>()) return;
  if (wasUp_ && !entity->_shieldActivated) AudioManager::PlayClip(_shieldDownClip);
  wasUp_ = entity->_shieldActivated;
}

void ShieldFlicker::OnEnable() { Entity::onShieldActivationE.Join<&ShieldFlicker::OnShield>(this); }

void ShieldFlicker::OnDisable() { Entity::onShieldActivationE.Leave<&ShieldFlicker::OnShield>(this); }

void ShieldFlicker::OnShield(Entity* entity) {
  if (!entity || GetGameObject()->GetComponentInParent<Entity>() != entity) return;
  left_ = duration;
}

void ShieldFlicker::Update() {
  MeshRenderer* mr = GetComponent<MeshRenderer>();
  if (!mr) return;
  // Read before the first flicker writes the material, so a hit during a flicker does not take the
  // boosted colour as the base.
  if (!haveBase_) {
    baseEmissive_ = mr->material.emissive;
    haveBase_ = true;
  }
  if (left_ <= 0) return;
  left_ -= Time::DeltaTime();
  // Swings between 0.2 and 1.0 times boost, 0.5 to 2.5 by default; the last frame writes 1 to
  // restore the base colour.
  const float k = left_ > 0 ? boost * (0.6f + 0.4f * std::sin(static_cast<float>(Time::Now()) * 90.0f)) : 1.0f;
  mr->material.emissive = baseEmissive_ * k;
}

}  // namespace starvane::content
