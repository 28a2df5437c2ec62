#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace starvane {

/// Keyboard and game-pad use of the menu screens: the up and down arrows (and Tab) move the focus
/// between the buttons of the screen on top (left and right too, outside the hangar, where they
/// move the camera between ships), Enter, Space or pad A press the focused button, Escape or pad B
/// go back one screen. The focus shows as a ring once a key was used, and goes when the pointer is.
class UIMenuNavigation final : public Component {
  STARVANE_COMPONENT(UIMenuNavigation)

 public:
  /// A screen the focus can be in, top-most first in `layers`.
  struct Layer {
    Ref<GameObject> panel;         ///< shown means this layer is on top (unless a layer before it is shown)
    Ref<GameObject> scope;         ///< the buttons that can take the focus (the panel when empty)
    Ref<Button> back;              ///< pressed by Escape / pad B; none: Escape does nothing here
    bool arrowsMoveShips = false;  ///< left and right belong to the hangar camera
  };
  std::vector<Layer> layers;
  /// The ring drawn around the focused button (an image without fill, over everything).
  Ref<Image> ring;
  /// Space between the button and the ring, canvas units.
  float ringPadding = 10;

  /// The focused button, or nullptr.
  Button* Focused() const { return focused_.Get(); }
  void Update() override;

 private:
  const Layer* Top() const;
  void Collect(const Layer& layer);
  void Move(int step);
  void ShowRing();
  void KeepInView(Button* b);

  std::vector<Button*> buttons_;
  Ref<Button> focused_;
  const GameObject* lastTop_ = nullptr;
  bool keyboard_ = false;
};

}  // namespace starvane
