#pragma once
#include "platform/core/StaticState.h"
#include "platform/ui/Selectable.h"
#include "progress/TutorialManager.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The tutorial controller of the menu scene: answers a tutorial request by darkening the screen
/// and showing the matching panel or the tutorial prompt.
class UITutorial final : public Component {
  STARVANE_COMPONENT(UITutorial)

 public:
  /// The controller of the current menu scene.
  static inline Resettable<UITutorial*> instance{nullptr};
  /// Full-screen darkening layer behind the panels.
  Ref<GameObject> _blackoutObj;

  /// Turns the controller's darkening layer on or off, whoever asks.
  static void EnableBlackoutObject();
  static void DisableBlackoutObject();

  /// Shows the screen of `key` over the darkening layer, once no other dialog waits for an answer.
  void DisplayTutorial(TutorialManager::TutorialKey key);
  void ShowTutorialSwipe();
  void ShowTutorialShield();
  void ShowTutorialPrimaryWeapon();
  void ShowTutorialSecondaryWeapon();
  void ShowTutorialLanes();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine DisplayWhenFree(TutorialManager::TutorialKey key);
};

/// A first-time panel: explains one thing until its OK button completes its key.
class UITutorialPanel : public UIScreen {
 public:
  /// The key the OK button completes.
  virtual TutorialManager::TutorialKey Key() const = 0;
  /// Completes the key, lifts the darkening layer and hides the panel.
  void OnButtonClickOK();

 protected:
  UITutorialPanel() = default;
  UITutorialPanel(const UITutorialPanel&) = default;
};

#define STARVANE_TUTORIAL_PANEL(Type, KeyValue)                            \
  class Type final : public UITutorialPanel {                              \
    STARVANE_COMPONENT(Type)                                               \
                                                                           \
   public:                                                                 \
    static inline Resettable<Type*> instance{nullptr};                     \
    TutorialManager::TutorialKey Key() const override { return KeyValue; } \
    void Awake() override {                                                \
      instance = this;                                                     \
      Hide();                                                              \
    }                                                                      \
    void OnDestroy() override {                                            \
      if (instance.Value() == this) instance = nullptr;                    \
    }                                                                      \
  };

/// The swipe panel.
STARVANE_TUTORIAL_PANEL(UITutorialSwipe, TutorialManager::TutorialKey::Swipe)
/// The shield panel, shown when the first shield is fitted.
STARVANE_TUTORIAL_PANEL(UITutorialFirstShield, TutorialManager::TutorialKey::Shield)
/// The primary-weapon panel, shown when the first primary weapon is fitted.
STARVANE_TUTORIAL_PANEL(UITutorialFirstPrimaryWeapon, TutorialManager::TutorialKey::PrimaryWeapon)
/// The secondary-weapon panel, shown when the first secondary weapon is fitted.
STARVANE_TUTORIAL_PANEL(UITutorialFirstSecondaryWeapon, TutorialManager::TutorialKey::SecondaryWeapon)

#undef STARVANE_TUTORIAL_PANEL

/// The tutorial prompt: play the lanes tutorial or close; either completes the `Tutorial` key.
class UIGameSelectionTutorial final : public UIScreen {
  STARVANE_COMPONENT(UIGameSelectionTutorial)

 public:
  /// The prompt of the current menu scene.
  static inline Resettable<UIGameSelectionTutorial*> instance{nullptr};
  /// Loading progress of the tutorial level.
  Ref<Slider> _loadSlider;

  /// Completes the key and loads the tutorial level; the buttons go dead so it loads once.
  void OnButtonTutorialClick();
  /// Completes the key and closes the prompt.
  void OnButtonCloseClick();
  /// Shows the loading progress, 0 to 1.
  void SetSlider(float progress);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

/// The tutorial level's exit button: back to the menu with the sound up again.
class UITutorialGame final : public Component {
  STARVANE_COMPONENT(UITutorialGame)

 public:
  void OnButtonExitTutorial();
};

}  // namespace starvane
