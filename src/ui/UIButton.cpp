#include "ui/UIButton.h"

#include "platform/ui/Graphic.h"

namespace starvane {

void UIButton::Start() {
  btn = Ref<Button>(GetComponent<Button>());
  // Through the virtual, so a derived button's override is what runs.
  if (Button* b = btn.Get()) b->onClick.AddListener<&UIButton::OnButtonPressed>(this);
  if (!_buttonImage.empty())
    if (Image* img = GetComponent<Image>()) img->SetSprite(_buttonImage);
}

void UIButton::OnButtonPressed() { onUIButtonPressedE.Raise(); }

void UIButton::OnButtonInteractable(bool value) {
  if (Button* b = btn.Get()) b->SetInteractable(value);
}

}  // namespace starvane
