/*
 * Lets keys and pads drive the menu buttons. Each Update finds the first layer whose panel is
 * shown, rebuilds the list of usable buttons from it, then applies step, press and back input to
 * the focus. The focus lives in focused_, while keyboard_ decides whether the ring may show.
 * Collect must run before Move, because Move picks from buttons_, whose raw pointers are refreshed
 * each time a layer is on top.
 */
#include "ui/UIMenuNavigation.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/ScrollList.h"

namespace starvane {

const UIMenuNavigation::Layer* UIMenuNavigation::Top() const {
  for (const Layer& l : layers)
    if (const GameObject* p = l.panel.Get(); p && p->IsActiveInHierarchy()) return &l;
  return nullptr;
}

void UIMenuNavigation::Collect(const Layer& layer) {
  buttons_.clear();
  GameObject* scope = layer.scope ? layer.scope.Get() : layer.panel.Get();
  if (!scope) return;
  scope->GetComponentsInChildren<Button>(buttons_);
  // Unusable buttons are dropped here, so neither a step nor a press can reach one.
  std::erase_if(buttons_, [](const Button* b) { return !b->IsUsable(); });
}

void UIMenuNavigation::Update() {
  const Layer* top = Top();
  if (!top) {
    focused_ = Ref<Button>();
    ShowRing();
    return;
  }
  // Another panel on top drops the focus, so the next key starts afresh there. lastTop_ is only
  // compared as an address, never dereferenced.
  if (top->panel.Get() != lastTop_) {
    lastTop_ = top->panel.Get();
    focused_ = Ref<Button>();
  }
  Collect(*top);
  // A focused button that was hidden or became unusable is no longer in the list and loses the
  // focus.
  if (Button* f = focused_.Get(); f && std::find(buttons_.begin(), buttons_.end(), f) == buttons_.end())
    focused_ = Ref<Button>();

  // The pointer takes over from the keys: no ring while a finger or the mouse is in use.
  if (Input::TouchCount() > 0) keyboard_ = false;

  const bool back = Input::GetKeyUp(Key::Escape) || Input::GetKeyUp(Key::PadB);
  // Pad B also reads as the down arrow (the shield in a run): here it only goes back.
  const bool down = Input::GetKeyUp(Key::DownArrow) && !Input::GetKeyUp(Key::PadB);
  const bool shipsOnArrows = top->arrowsMoveShips;
  int step = 0;
  if (down || Input::GetKeyUp(Key::Tab) || (!shipsOnArrows && Input::GetKeyUp(Key::RightArrow))) step = 1;
  // Tested last, so backward wins when both directions are released in the same frame.
  if (Input::GetKeyUp(Key::UpArrow) || (!shipsOnArrows && Input::GetKeyUp(Key::LeftArrow))) step = -1;
  const bool press = Input::GetKeyUp(Key::Enter) || Input::GetKeyUp(Key::Space);

  if (step != 0) {
    keyboard_ = true;
    Move(step);
  }
  if (press) {
    keyboard_ = true;
    // With nothing focused, the first press only picks a button; it takes a second one to activate
    // it.
    if (!focused_) {
      Move(1);
    } else if (Button* f = focused_.Get()) {
      f->Press();
    }
  }
  if (back) {
    keyboard_ = true;
    if (Button* b = top->back.Get(); b && b->IsUsable()) b->Press();
  }
  ShowRing();
}

void UIMenuNavigation::Move(int step) {
  if (buttons_.empty()) return;
  const auto n = static_cast<int>(buttons_.size());
  const auto it = std::find(buttons_.begin(), buttons_.end(), focused_.Get());
  int i = it == buttons_.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - buttons_.begin());
  // The added n keeps the index from going negative. With 4 buttons and no focus, step 1 starts
  // from -1 and gives 0, while step -1 starts from 0 and gives -1, which wraps to 3.
  i = ((i + step) % n + n) % n;
  focused_ = Ref<Button>(buttons_[static_cast<std::size_t>(i)]);
  KeepInView(buttons_[static_cast<std::size_t>(i)]);
}

void UIMenuNavigation::KeepInView(Button* b) {
  ScrollList* list = b->GetGameObject()->GetComponentInParent<ScrollList>();
  const RectTransform* brt = b->GetComponent<RectTransform>();
  const RectTransform* lrt = list ? list->GetComponent<RectTransform>() : nullptr;
  if (!list || !brt || !lrt) return;
  const UIRect& r = brt->Rect();
  const UIRect& view = lrt->Rect();
  if (r.max.y > view.max.y) list->ScrollBy(-(r.max.y - view.max.y));
  if (r.min.y < view.min.y) list->ScrollBy(view.min.y - r.min.y);
}

void UIMenuNavigation::ShowRing() {
  Image* img = ring.Get();
  if (!img) return;
  GameObject* go = img->GetGameObject();
  Button* f = focused_.Get();
  const RectTransform* target = f ? f->GetComponent<RectTransform>() : nullptr;
  RectTransform* rt = go->GetComponent<RectTransform>();
  if (!keyboard_ || !target || !rt) {
    if (go->IsActiveSelf()) go->SetActive(false);
    return;
  }
  if (!go->IsActiveSelf()) go->SetActive(true);
  const UIRect& r = target->Rect();
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  // Anchors and pivot at the lower left let the position be the rectangle's corner itself. With
  // padding 10, a 200 by 50 button at (100, 40) gets a 220 by 70 ring at (90, 30).
  rt->SetAnchoredPosition(r.min - glm::vec2(ringPadding));
  rt->SetSizeDelta(r.Size() + glm::vec2(2 * ringPadding));
}

}  // namespace starvane
