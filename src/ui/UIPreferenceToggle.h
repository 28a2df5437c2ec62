#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"

namespace starvane {

/// A settings button that turns a preference on or off (1 or 0, on when unset) and says which.
class UIPreferenceToggle final : public Component {
  STARVANE_COMPONENT(UIPreferenceToggle)

 public:
  /// The preference's key.
  std::string _key;
  /// The value while the player has not chosen (1 on, 0 off).
  int _default = 1;
  /// The button's label.
  Ref<Text> _label;

  void OnEnable() override { Refresh(); }
  /// The button's click.
  void Toggle();
  /// Whether the preference is on.
  bool On() const;

 private:
  void Refresh();
};

}  // namespace starvane
