#pragma once
#include <glm/glm.hpp>

namespace starvane {

/// How a surface combines with what is behind it.
enum class BlendMode {
  Opaque,    ///< writes depth, hides what is behind
  Alpha,     ///< translucent by baseColor.a, drawn back to front
  Additive,  ///< adds light (glows, shields, force fields)
};

/// A simple surface: base colour (lit or unlit), an emissive colour that glows (and blooms on the
/// high quality level) and a blend mode.
struct Material {
  glm::vec4 baseColor{1.0f};  ///< albedo and, for BlendMode::Alpha, opacity
  glm::vec3 emissive{0.0f};   ///< light given off regardless of lighting, times the vertex colour and its alpha
  bool lit = true;            ///< false: baseColor is shown as is
  /// Lit by a neutral light of its own instead of the environment's tinted light and ambient, so
  /// the player's ship keeps its colours in every environment.
  bool ownLight = false;
  BlendMode blend = BlendMode::Opaque;

  /// A lit opaque surface.
  static Material Lit(const glm::vec3& base, const glm::vec3& emissive = glm::vec3(0.0f)) {
    Material m;
    m.baseColor = glm::vec4(base, 1.0f);
    m.emissive = emissive;
    return m;
  }
  /// An unlit glowing surface.
  static Material Glow(const glm::vec3& color, BlendMode blend = BlendMode::Opaque) {
    Material m;
    m.baseColor = glm::vec4(color, 1.0f);
    m.emissive = color;
    m.lit = false;
    m.blend = blend;
    return m;
  }
};

}  // namespace starvane
