/*
 * Keeps the hangar overlay's numbers and arrows in step with the game. While enabled it listens
 * for balance changes, which rewrite both texts, and for camera moves, which recheck the arrows.
 * The arrow buttons only ask the camera to move; the arrows themselves change when the camera
 * reports back.
 */
#include "ui/UIMenuOverlay.h"

#include "flow/CameraMenu.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ui/UIFormat.h"
#include "ui/UIMenu.h"

namespace starvane {

void UIMenuOverlay::Awake() { instance = this; }

void UIMenuOverlay::OnDestroy() {
  // Clears the slot only if it still holds this object, so a newer overlay that took it over stays
  // registered.
  if (instance.Value() == this) instance = nullptr;
}

void UIMenuOverlay::OnEnable() {
  ResourceData::_ResourceUpdated.Join<&UIMenuOverlay::PrepareText>(this);
  CameraMenu::_CameraMoved.Join<&UIMenuOverlay::CheckArrows>(this);
  // The camera may have moved while the overlay was hidden.
  CheckArrows();
}

void UIMenuOverlay::OnDisable() {
  ResourceData::_ResourceUpdated.Leave<&UIMenuOverlay::PrepareText>(this);
  CameraMenu::_CameraMoved.Leave<&UIMenuOverlay::CheckArrows>(this);
}

void UIMenuOverlay::Start() { PrepareText(); }

void UIMenuOverlay::PrepareText() {
  if (Text* t = _txtUIHighScore.Get()) t->SetText(uiformat::General(ScoreManager::GetHighScoreLanes()));
  if (Text* t = _txtUICoins.Get()) {
    ResourceData* data = ResourceData::control;
    // Shows a balance of 0 while no ResourceData exists.
    t->SetText(uiformat::Whole(data ? data->GetResourceValue() : 0));
  }
}

void UIMenuOverlay::CheckArrows() {
  const CameraMenu* cam = CameraMenu::instance;
  if (!cam) return;
  screens::SetActive(leftArrowObj, !cam->CameraIsLeft());
  screens::SetActive(rightArrowObj, !cam->CameraIsRight());
}

void UIMenuOverlay::OnButtonClickLeftArrow() {
  if (CameraMenu* cam = CameraMenu::instance) cam->MoveCamera(Direction::Left);
}

void UIMenuOverlay::OnButtonClickRightArrow() {
  if (CameraMenu* cam = CameraMenu::instance) cam->MoveCamera(Direction::Right);
}

}  // namespace starvane
