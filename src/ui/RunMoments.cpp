/*
 * Turns state changes and enemy deaths into countdown timers, which Update runs down in unscaled
 * time and converts into a time scale and a flash opacity. The game state is polled each frame,
 * while kills arrive through the Entity event as long as the component is enabled. Beat and
 * hit-stop share one clock, and owningTime_ records whether its present scale was set here.
 */
#include "ui/RunMoments.h"

#include <algorithm>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "platform/audio/AudioSystem.h"
#include "progress/Accessibility.h"
#include "ships/Entity.h"
#include "ships/FriendlyEntity.h"

namespace starvane {

// Starting from the current state keeps the first Update from treating it as a change.
void RunMoments::Awake() {
  instance = this;
  last_ = GameStateManager::GameState;
}

// The check keeps a newer instance registered if it woke before this one was destroyed.
void RunMoments::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void RunMoments::OnEnable() { Entity::onDestroyedE.Join<&RunMoments::OnDestroyed>(this); }

// No Update follows to restore the clock or fade the flash, so both are undone here.
void RunMoments::OnDisable() {
  Entity::onDestroyedE.Leave<&RunMoments::OnDestroyed>(this);
  ReleaseTime();
  beatLeft_ = hitStopLeft_ = flashLeft_ = 0;
  if (Image* img = _flash.Get()) img->GetGameObject()->SetActive(false);
}

void RunMoments::OnDestroyed(Entity* entity) {
  if (!entity || !entity->IsEnemy() || GameStateManager::GameState != GameState::Playing) return;
  // The gap counts from the start of a stop: after a kill at 0 s, one at 0.1 s is ignored and one
  // at 0.25 s stops again.
  if (hitStopCooldown_ > 0 || Accessibility::ReducedMotion()) return;
  hitStopLeft_ = _tuning.hitStop;
  hitStopCooldown_ = _tuning.hitStopGap;
}

void RunMoments::Flash(float alpha, float seconds) {
  Image* img = _flash.Get();
  if (!img || seconds <= 0) return;
  flashAlpha_ = alpha;
  flashSeconds_ = flashLeft_ = seconds;
  img->GetGameObject()->SetActive(true);
}

void RunMoments::StateChanged(GameState state) {
  if (state == GameState::Dead) StartDeathBeat();
  if (state == GameState::Won) StartWin();
}

void RunMoments::StartDeathBeat() {
  beatLeft_ = _tuning.deathBeat;
  // A hit-stop still running would win the minimum in ApplyTimeScale and hold 0.05 instead of the
  // beat's 0.2.
  hitStopLeft_ = 0;
  Flash(Accessibility::ReducedMotion() ? _tuning.deathFlashAlpha * 0.35f : _tuning.deathFlashAlpha, _tuning.deathFlash);
  if (_deathSting) AudioManager::PlayClip(_deathSting);
  if (AudioSystem* audio = AudioSystem::Current()) audio->DuckMusic(_tuning.deathMusicDuck, _tuning.deathBeat);
}

void RunMoments::StartWin() {
  hitStopLeft_ = 0;
  // A Highway win warps the ship away itself; an Invaders win gets the same streak of light to
  // hold on before its panel.
  const GameControl* gc = GameControl::_instance;
  if (gc && gc->_gameType == GameControl::GameType::Invaders)
    if (FriendlyEntity* ship = gc->_inGameShip.Get()) ship->Warp();
  if (_winSting) AudioManager::PlayClip(_winSting);
  if (AudioSystem* audio = AudioSystem::Current()) audio->DuckMusic(_tuning.winMusicDuck, _tuning.winHold);
}

void RunMoments::Update() {
  const float dt = Engine::Get().UnscaledDeltaTime();
  const GameState state = GameStateManager::GameState;
  if (state != last_) {
    last_ = state;
    StateChanged(state);
  }
  ApplyTimeScale(dt);
  ApplyFlash(dt);
}

void RunMoments::ApplyTimeScale(float dt) {
  beatLeft_ = std::max(0.0f, beatLeft_ - dt);
  hitStopLeft_ = std::max(0.0f, hitStopLeft_ - dt);
  hitStopCooldown_ = std::max(0.0f, hitStopCooldown_ - dt);
  // Paused: the pause owns the clock, and a moment that ran out meanwhile simply ends.
  if (Time::TimeScale() == 0) {
    // With ownership dropped, ReleaseTime leaves alone whatever scale the resume sets; a moment
    // with time left takes the clock again.
    owningTime_ = false;
    return;
  }
  float wanted = 1;
  if (hitStopLeft_ > 0) wanted = _tuning.hitStopScale;
  if (beatLeft_ > 0 && _tuning.deathBeat > 0) {
    // Slow at the hit, then easing back so the panel arrives on a world moving at full speed.
    const float u = 1.0f - beatLeft_ / _tuning.deathBeat;
    // Halfway through the beat u is 0.5, giving 0.2 + 0.8 * 0.25 = 0.4; at the end u is 1 and the
    // scale is 1.
    wanted = std::min(wanted, _tuning.deathSlowScale + (1.0f - _tuning.deathSlowScale) * u * u);
  }
  if (wanted < 1.0f) {
    Time::SetTimeScale(wanted);
    owningTime_ = true;
  } else {
    ReleaseTime();
  }
}

// Resets only a scale set here, and leaves 0 alone so that disabling the component cannot end a
// pause.
void RunMoments::ReleaseTime() {
  if (owningTime_ && Engine::Exists() && Time::TimeScale() != 0) Time::SetTimeScale(1.0f);
  owningTime_ = false;
}

void RunMoments::ApplyFlash(float dt) {
  if (flashLeft_ <= 0) return;
  flashLeft_ = std::max(0.0f, flashLeft_ - dt);
  Image* img = _flash.Get();
  if (!img) return;
  const float k = flashSeconds_ > 0 ? flashLeft_ / flashSeconds_ : 0.0f;
  // Squaring k drops the flash quickly and lets it trail off: at half time 0.7 has fallen to
  // 0.175.
  img->SetColor(glm::vec4(1.0f, 0.97f, 0.92f, flashAlpha_ * k * k));
  if (flashLeft_ <= 0) img->GetGameObject()->SetActive(false);
}

}  // namespace starvane
