#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"

namespace starvane {

/// The settings' vibration button: turns vibration on or off and says which it is.
class UIVibrationToggle final : public Component {
  STARVANE_COMPONENT(UIVibrationToggle)

 public:
  /// The button's label.
  Ref<Text> _label;

  void OnEnable() override { Refresh(); }
  /// The button's click.
  void Toggle();

 private:
  void Refresh();
};

}  // namespace starvane
