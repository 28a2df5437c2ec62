#include "ui/UIMenuDialog.h"

#include <algorithm>
#include <cctype>

#include "flow/AudioManager.h"
#include "flow/GraphicsManager.h"
#include "platform/services/Preferences.h"
#include "progress/RatingManager.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenu.h"
#include "ui/UIPromo.h"
#include "ui/UIRate.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlockDetail.h"
#include "ui/UITutorial.h"

namespace starvane {
namespace {
constexpr const char* kVolumeKey = "SpaceVolume";
}

void UIMenuDialog::Awake() {
  instance = this;
  Initialise();
  Hide();
}

void UIMenuDialog::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIMenuDialog::Initialise() {
  if (!Preferences::HasKey(kVolumeKey)) return;
  if (Preferences::GetInt(kVolumeKey) != 0)
    UnMuteVolume();
  else
    MuteVolume();
}

void UIMenuDialog::Show() {
  UIScreen::Show();
  SetGraphicsText();
}

void UIMenuDialog::Hide() { UIScreen::Hide(); }

void UIMenuDialog::OpenFromHome() {
  UIMenu::Click();
  Hide();
  screens::Hide<UIShipDetail>();
  screens::Hide<UIShipUnlockDetail>();
  screens::Hide<UIShipLoadout>();
  screens::Hide<UIShipLoadoutSelection>();
  screens::Hide<UILoadoutEntryButtons>();
  Show();
}

void UIMenuDialog::OnCloseButtonClick() {
  UIMenu::Click();
  Hide();
  screens::Show<UIShipDetail>();
}

void UIMenuDialog::OnGraphicsButtonClick() {
  UIMenu::Click();
  if (GraphicsManager* gm = GraphicsManager::instance) gm->IncrementValue();
  SetGraphicsText();
}

void UIMenuDialog::OnOtherGamesButtonClick() {
  UIMenu::Click();
  URLLoader::OpenCompanyPageURL();
}

void UIMenuDialog::OnRateButtonClick() {
  UIMenu::Click();
  Hide();
  screens::Show<UIRate>();
}

void UIMenuDialog::OnButtonPromoClick() {
  UIMenu::Click();
  Hide();
  screens::Show<UIPromo>();
}

void UIMenuDialog::OnButtonTutorialClick() { screens::Show<UIGameSelectionTutorial>(); }

void UIMenuDialog::SetGraphicsText() {
  Text* label = graphicsButtonText.Get();
  if (!label) return;
  const GraphicsManager* gm = GraphicsManager::instance;
  std::string name = gm ? gm->GetQualitySettings() : "DEFAULT GRAPHICS";
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  label->SetText(name);
}

void UIMenuDialog::OnMuteButtonClick() {
  UIMenu::Click();
  const Text* label = _audioButtonText.Get();
  if (label && label->Value() == _muteText)
    MuteVolume();
  else
    UnMuteVolume();
}

void UIMenuDialog::MuteVolume() {
  SetLook(_unmuteText, _unmuteColor);
  if (AudioManager* audio = Manager()) {
    audio->SetGlobalVolume(0);
    audio->ToggleMute(true);
  }
  Preferences::SetInt(kVolumeKey, 0);
}

void UIMenuDialog::UnMuteVolume() {
  SetLook(_muteText, _muteColor);
  if (AudioManager* audio = Manager()) {
    audio->ToggleMute(false);
    audio->SetGlobalVolume(1);
  }
  Preferences::SetInt(kVolumeKey, 1);
}

AudioManager* UIMenuDialog::Manager() const {
  if (AudioManager* live = AudioManager::instance) return live;
  return _audioManager.Get();
}

void UIMenuDialog::SetLook(const std::string& label, const glm::vec4& tint) {
  if (Text* t = _audioButtonText.Get()) t->SetText(label);
  if (Image* img = _audioButtonImage.Get()) img->SetColor(tint);
}

}  // namespace starvane
