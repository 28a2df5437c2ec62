#pragma once
#include <glm/glm.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace starvane {

/// The screen look: neon on deep space. Colours and the panel and button treatments in one place.
namespace UIStyle {

inline constexpr glm::vec4 kBackdrop = Rgb(0x070B18);         ///< near-black blue
inline constexpr glm::vec4 kPanelFill = Rgb(0x0B1226, 0.8f);  ///< dark translucent panel
inline constexpr glm::vec4 kCyan = Rgb(0x27E3F2);             ///< outlines, primary buttons
inline constexpr glm::vec4 kDarkText = Rgb(0x061018);         ///< text on cyan
inline constexpr glm::vec4 kLightText = Rgb(0xE8F6FF);        ///< text on panels
inline constexpr glm::vec4 kGrey = Rgb(0x5C6370);             ///< disabled
inline constexpr glm::vec4 kHealth = Rgb(0x3BE37A);           ///< health bar
inline constexpr glm::vec4 kShield = Rgb(0x3A8DFF);           ///< shield bar
inline constexpr glm::vec4 kPrimaryAmmo = Rgb(0xFFD83A);      ///< primary ammunition bar
inline constexpr glm::vec4 kSecondaryAmmo = Rgb(0xFF9A2E);    ///< secondary ammunition bar
inline constexpr float kCornerRadius = 24;                    ///< panel corners, canvas units
inline constexpr float kOutline = 2;                          ///< outline width, canvas units

/// Dark translucent fill, thin cyan outline, rounded corners.
inline void Panel(Image& img) {
  img.SetColor(kPanelFill);
  img.SetOutlineColor(kCyan);
  img.SetOutlineWidth(kOutline);
  img.SetCornerRadius(kCornerRadius);
}

/// Filled cyan; its label should use kDarkText.
inline void PrimaryButton(Image& img, Selectable& widget) {
  img.SetColor(kCyan);
  img.SetOutlineWidth(0);
  img.SetCornerRadius(kCornerRadius);
  widget.SetDisabledColor(kGrey);
}

/// Outlined cyan on a faint fill; its label should use kCyan or kLightText.
inline void SecondaryButton(Image& img, Selectable& widget) {
  img.SetColor(Rgb(0x0B1226, 0.4f));
  img.SetOutlineColor(kCyan);
  img.SetOutlineWidth(kOutline);
  img.SetCornerRadius(kCornerRadius);
  widget.SetDisabledColor(kGrey);
}

}  // namespace UIStyle
}  // namespace starvane
