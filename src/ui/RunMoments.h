#pragma once
#include "flow/GameStateManager.h"
#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"

namespace starvane {

class AudioClip;
class Entity;

/// Timing and weight of the moments a player remembers.
struct MomentTuning {
  float deathBeat = 0.9f;        ///< real seconds from the fatal hit to the death panel
  float deathSlowScale = 0.2f;   ///< time scale right after the fatal hit; it eases back to 1 over the beat
  float deathFlashAlpha = 0.7f;  ///< opacity of the white flash at the fatal hit
  float deathFlash = 0.35f;      ///< real seconds the flash takes to fade
  float deathMusicDuck = 0.15f;  ///< music level under the death beat
  float winHold = 1.0f;          ///< real seconds the warp is held before the victory panel
  float winMusicDuck = 0.35f;    ///< music level under the win sting
  float hitStop = 0.06f;         ///< real seconds a kill freezes the action for
  float hitStopScale = 0.05f;    ///< time scale during the hit-stop
  float hitStopGap = 0.2f;       ///< real seconds before another kill may stop again (chains stay fluid)
};

/// Gives the end of a run and its kills time and weight: at the player's death time slows and comes
/// back over the beat, the screen flashes, the sting plays and the music dips (the death panel waits
/// for the beat, see `UI`); a win plays its sting over the held warp; a kill stops the action for a
/// few frames. It owns the time scale only while one of these
/// runs, and never touches it while the game is paused (time scale 0).
class RunMoments final : public Component {
  STARVANE_COMPONENT(RunMoments)

 public:
  /// The moments of the current run.
  static inline Resettable<RunMoments*> instance{nullptr};

  MomentTuning _tuning;
  const AudioClip* _deathSting = nullptr;
  const AudioClip* _winSting = nullptr;
  /// Full-screen white image for the death flash (inactive while unused).
  Ref<Image> _flash;

  /// Whether the death beat is running.
  bool InDeathBeat() const { return beatLeft_ > 0; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnDestroyed(Entity* entity);
  void StateChanged(GameState state);
  void StartDeathBeat();
  void StartWin();
  void Flash(float alpha, float seconds);
  void ApplyTimeScale(float realDt);
  void ApplyFlash(float realDt);
  void ReleaseTime();

  GameState last_ = GameState::PreMenu;
  float beatLeft_ = 0;
  float hitStopLeft_ = 0;
  float hitStopCooldown_ = 0;
  float flashLeft_ = 0;
  float flashSeconds_ = 0;
  float flashAlpha_ = 0;
  bool owningTime_ = false;
};

}  // namespace starvane
