#pragma once
#include <string>
#include <vector>

#include "input/KeyBindings.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The settings' accessibility dialog (motion, game speed, fire, on-screen buttons, handedness),
/// its controls dialog (a key for each action, and a reset) and its sight and sound dialog
/// (contrast, text size, music and effects volumes). Each opens from the
/// one before it and goes back to it when closed.
class UIAccessibility final : public UIScreen {
  STARVANE_COMPONENT(UIAccessibility)

 public:
  static inline Resettable<UIAccessibility*> instance{nullptr};
  /// The controls dialog.
  Ref<UIScreen> _controls;
  /// The contrast, text size and volumes dialog.
  Ref<UIScreen> _sightAndSound;

  /// From the settings.
  void Open();
  /// Back to the settings.
  void OnButtonClose();
  /// The controls dialog.
  void OnButtonControls();
  /// From the controls dialog back here.
  void OnButtonControlsClose();
  /// The contrast, text size and volumes dialog.
  void OnButtonSightAndSound();
  /// From that dialog back here.
  void OnButtonSightAndSoundClose();

  void Awake() override;
  void OnDestroy() override;
};

/// The controls dialog's screen (shown and hidden by UIAccessibility).
class UIControls final : public UIScreen {
  STARVANE_COMPONENT(UIControls)
 public:
  /// Every action back to its default key.
  void OnButtonReset();
};

/// The contrast, text size and volumes dialog's screen (shown and hidden by UIAccessibility).
class UISightAndSound final : public UIScreen {
  STARVANE_COMPONENT(UISightAndSound)
};

/// A button that sets the key of one action: pressed, it waits for the next key.
class UIKeyBindingButton final : public Component {
  STARVANE_COMPONENT(UIKeyBindingButton)

 public:
  KeyBindings::Action _action = KeyBindings::Action::Fire;
  Ref<Text> _label;

  void OnEnable() override;
  void OnDisable() override { waiting_ = false; }
  void Update() override;
  /// The button's click: the next key pressed becomes the action's key.
  void OnClick();
  /// Whether it is waiting for a key.
  bool Waiting() const { return waiting_; }
  /// Shows the key now bound.
  void Refresh();

 private:
  bool waiting_ = false;
  bool armed_ = false;  ///< the frame of the click is over (its own key press is not the answer)
};

/// A button that steps a preference through a list of values (the game speed's 100, 85, 70 %).
class UIPreferenceCycle final : public Component {
  STARVANE_COMPONENT(UIPreferenceCycle)

 public:
  std::string _key;
  std::vector<int> _values;
  std::string _suffix = " %";
  Ref<Text> _label;

  void OnEnable() override { Refresh(); }
  void OnClick();

 private:
  void Refresh();
};

}  // namespace starvane
