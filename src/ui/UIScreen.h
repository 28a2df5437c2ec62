#pragma once
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"

namespace starvane {

/// Base of the menu screens: a component on its panel's object; showing the screen activates the
/// panel, hiding it deactivates it (a hidden panel neither draws nor takes input, and its
/// components leave the events they joined).
class UIScreen : public Component {
 public:
  /// Activates the panel.
  virtual void Show() { GetGameObject()->SetActive(true); }
  /// Deactivates the panel.
  virtual void Hide() { GetGameObject()->SetActive(false); }
  /// Whether the panel is shown.
  bool IsShown() const { return GetGameObject()->IsActiveInHierarchy(); }

 protected:
  UIScreen() = default;
  UIScreen(const UIScreen&) = default;
};

namespace screens {
/// Shows the live screen of type T, if there is one.
template <class T>
void Show() {
  if (T* s = T::instance) s->Show();
}
/// Hides the live screen of type T, if there is one.
template <class T>
void Hide() {
  if (T* s = T::instance) s->Hide();
}
/// Whether the screen of type T exists and is shown.
template <class T>
bool Shown() {
  const T* s = T::instance;
  return s && s->IsShown();
}
/// Shows `sprite` on an icon image; an icon without a sprite is not drawn (no blank tile).
inline void SetIcon(Image* img, std::string_view sprite) {
  if (!img) return;
  img->SetSprite(sprite);
  img->SetAlpha(sprite.empty() ? 0.0f : 1.0f);
}
/// Sets an optional object active or inactive.
inline void SetActive(const Ref<GameObject>& obj, bool active) {
  if (GameObject* go = obj.Get()) go->SetActive(active);
}
}  // namespace screens

}  // namespace starvane
