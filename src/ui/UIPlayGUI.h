#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

namespace starvane {

class AudioClip;
class Entity;

/// The HUD of a run: ammunition, health and shield bars, distance or score with the share of the
/// level done, the run's dark matter, a transient message line and the Invaders level banner.
/// It reads nothing each frame: every change comes from an event it listens to while shown.
class UIPlayGUI final : public UIScreen {
  STARVANE_COMPONENT(UIPlayGUI)

 public:
  /// The HUD; the last one created wins.
  static inline Resettable<UIPlayGUI*> instance{nullptr};

  Ref<Slider> _standardAmmoSlider;
  Ref<Slider> _specialAmmoSlider;
  Ref<Slider> _healthSlider;
  /// Shown only while the player's shield is raised.
  Ref<Slider> _shieldSlider;
  /// Highway: distance flown; Invaders: score.
  Ref<Text> _distance;
  /// Dark matter collected in the run.
  Ref<Text> _consumable;
  /// Shown for 2 seconds per message.
  Ref<Text> _gameMessageText;
  /// Container of the level banner, shown while it runs.
  Ref<GameObject> _levelTextObj;
  Ref<Text> _levelText;
  /// Warning tones played with each banner (an enemy's message, the level banner).
  const AudioClip* _bannerClip = nullptr;

 private:
  Ref<Entity> _overlayedEntity;

 public:
  /// Highway: share of the level's target distance reached.
  Ref<Text> warpPercentage;

  void Show() override;
  void Hide() override;
  /// The pause button: freezes the run as leaving the app would, so touch players can pause too.
  void OnButtonPause();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SettingsInitialisation();
  void SetStandardSlider(float value);
  void SetSpecialSlider(float value);
  void SetHealthSlider(float value);
  void SetShieldSlider(float value);
  void SetScore();
  void SetCoin();
  void SetGameMessageText(const std::string& value);
  // `value` is read before the first wait only, so a reference does (a copy would allocate).
  Routine DisplayGameMessageText(const std::string& value);
  void ShowLevelText();
  Routine DisplayLevelText();
  Routine FadeTo(float aValue, float aTime, Ref<Text> tr);
  void ConfirmShieldStatus(Entity* entity);
  void OnDamaged(Entity* entity);
  Routine IOnDamaged(Ref<Entity> entity);
};

}  // namespace starvane
