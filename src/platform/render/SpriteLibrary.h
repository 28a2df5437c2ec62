#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// One sprite: straight (not premultiplied) RGBA8 pixels, rows from the top.
struct Sprite {
  std::string name;                  ///< what images name it by
  int width = 0;                     ///< pixels
  int height = 0;                    ///< pixels
  std::vector<std::uint8_t> pixels;  ///< width x height x 4 bytes
};

/// The sprites images can show, by name. Content registers them (icons are drawn in code); the
/// renderer packs them into one texture and draws an image's sprite tinted by the image's colour.
/// Starts empty with every engine.
class SpriteLibrary {
 public:
  /// Adds or replaces a sprite; false (and nothing stored) when the pixel count does not match.
  static bool Add(Sprite sprite);
  /// The sprite of that name, or nullptr.
  static const Sprite* Find(std::string_view name);
  /// Every sprite, in the order added.
  static const std::vector<Sprite>& All();
  /// Changes whenever a sprite is added or replaced.
  static std::uint64_t Revision();
};

}  // namespace starvane
