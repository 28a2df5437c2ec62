#pragma once
#include <glm/glm.hpp>

namespace starvane {

/// Scene-wide look: light, ambient, fog and the space backdrop (nebula tint, starfield). Environments
/// change these; a new engine starts from the defaults.
struct RenderSettings {
  glm::vec3 lightDirection{-0.35f, -0.8f, 0.45f};  ///< direction the key light travels (world)
  glm::vec3 lightColor{1.0f, 0.96f, 0.92f};        ///< key light colour and strength
  glm::vec3 ambientSky{0.16f, 0.2f, 0.34f};        ///< ambient from above
  glm::vec3 ambientGround{0.05f, 0.04f, 0.08f};    ///< ambient from below
  glm::vec3 rimColor{0.35f, 0.5f, 0.9f};           ///< back light that outlines silhouettes
  glm::vec3 fogColor{0.027f, 0.043f, 0.094f};      ///< colour far objects fade into (#070B18)
  float fogStart = 40.0f;                          ///< view distance where fading begins
  float fogEnd = 160.0f;                           ///< view distance where objects are gone
  glm::vec3 nebulaColorA{0.42f, 0.16f, 0.62f};     ///< main nebula tint
  glm::vec3 nebulaColorB{0.85f, 0.25f, 0.55f};     ///< second nebula tint
  float nebulaIntensity = 0.55f;                   ///< 0 hides the nebula
  float nebulaSeed = 1.0f;                         ///< picks the cloud shapes
  float starDensity = 1.0f;                        ///< 0 to 1: share of stars shown
  float starDrift = 0.004f;                        ///< radians per second the starfield turns

  /// The settings in use.
  static RenderSettings& Get();
  /// Back to the defaults (a new engine does this).
  static void Reset();

  /// The low-vision look: brighter trim and outlines over a darker sky, applied to what is drawn on
  /// top of the settings in use, so an environment changing the look leaves it on.
  static void SetHighContrast(bool on);
  static bool HighContrast();
};

/// How the low-vision look changes a frame.
struct HighContrastLook {
  float emissive = 1.0f;  ///< factor on every mesh's emissive trim
  float rim = 1.0f;       ///< factor on the rim light that outlines silhouettes
  float nebula = 1.0f;    ///< factor on the nebula's intensity
  float sky = 1.0f;       ///< factor on the clear and fog colours under the backdrop
};
inline constexpr HighContrastLook kHighContrastLook{.emissive = 1.4f, .rim = 1.9f, .nebula = 0.3f, .sky = 0.35f};

}  // namespace starvane
