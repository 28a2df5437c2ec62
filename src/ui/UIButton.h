#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace starvane {

/// A small helper on a button: it raises a class-wide event on every press and can give the
/// button's image a sprite of its own.
class UIButton : public Component {
  STARVANE_COMPONENT(UIButton)

 public:
  /// Raised by every press (when anyone listens).
  static inline Event<> onUIButtonPressedE;

  /// The button widget on the same object, found before the first frame.
  Ref<Button> btn;
  /// Sprite given to the image on the same object; empty leaves the image as it is.
  std::string _buttonImage;

  /// Called by the widget's click.
  virtual void OnButtonPressed();
  /// Makes the widget usable or not.
  virtual void OnButtonInteractable(bool value);

  void Start() override;
};

}  // namespace starvane
