/*
 * Runs the settings dialog: each button acts on a manager or hands over to another screen, and the
 * labels are rewritten from the manager's current state. Sound handling is delegated to the mute
 * helpers, which receive the dialog itself to work on.
 */
#include "ui/UIMenuDialog.h"

#include <algorithm>
#include <cctype>

#include "flow/GraphicsManager.h"
#include "progress/RatingManager.h"
#include "ui/MuteToggle.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIMenu.h"
#include "ui/UIPromo.h"
#include "ui/UIRate.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlockDetail.h"
#include "ui/UITutorial.h"

namespace starvane {
void UIMenuDialog::Awake() {
  instance = this;
  Initialise();
  Hide();
}

void UIMenuDialog::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

void UIMenuDialog::Initialise() { mute::Initialise(*this); }

void UIMenuDialog::Show() {
  UIScreen::Show();
  // Read anew at each opening, so the label follows a quality level changed while the dialog was
  // closed.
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
  // Of the panels OpenFromHome hides, the ship detail is the one shown again here.
  screens::Show<UIShipDetail>();
}

void UIMenuDialog::OnGraphicsButtonClick() {
  UIMenu::Click();
  if (GraphicsManager* gm = GraphicsManager::instance) gm->IncrementValue();
  // The label is read back from the manager after the step, so it names the level actually in use.
  SetGraphicsText();
}

void UIMenuDialog::OnOtherGamesButtonClick() {
  UIMenu::Click();
  if (!URLLoader::OpenCompanyPageURL()) UIMenu::LinkFailed("the developer page");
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

// Unlike the rate and promo buttons, this one leaves the dialog shown.
void UIMenuDialog::OnButtonTutorialClick() { screens::Show<UIGameSelectionTutorial>(); }

void UIMenuDialog::SetGraphicsText() {
  Text* label = graphicsButtonText.Get();
  if (!label) return;
  const GraphicsManager* gm = GraphicsManager::instance;
  std::string name = gm ? gm->GetQualitySettings() : "DEFAULT GRAPHICS";
  // The character passes through unsigned char because std::toupper is undefined for negative
  // values other than EOF.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  label->SetText(name);
}

void UIMenuDialog::OnMuteButtonClick() {
  UIMenu::Click();
  mute::Toggle(*this);
}

void UIMenuDialog::MuteVolume() { mute::Mute(*this); }

void UIMenuDialog::UnMuteVolume() { mute::UnMute(*this); }

}  // namespace starvane
