#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop/GlApi.h"
#include "platform/ui/UIBehaviour.h"

namespace starvane {

/// One glyph placed on screen: pixel rectangle (origin bottom-left, y up) and atlas coordinates.
struct GlyphQuad {
  glm::vec2 p0, p1;
  glm::vec2 uv0, uv1;
};

/// FreeType glyphs of the UI font (DejaVu Sans and DejaVu Sans Bold, found with fontconfig) packed on
/// demand into one single-channel texture, and text layout with kerning, wrapping and alignment.
class TextAtlas {
 public:
  TextAtlas();
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  /// Finds and opens the fonts and creates the texture; false with a reason when no font is found.
  bool Init(std::string& error);
  /// The atlas texture (GL_R8).
  GLuint Texture() const { return texture_; }
  /// Path of the regular (false) or bold (true) font file.
  const std::string& FontPath(bool bold) const { return path_[bold ? 1 : 0]; }

  /// Lays out `text` in `rect` and appends its glyph quads. `caretByte` >= 0 also reports where
  /// the caret goes (its x and the line's bottom and top) in `caret`.
  void Layout(std::string_view text, float fontSize, bool bold, TextAlign align, bool wrap, const UIRect& rect,
              std::vector<GlyphQuad>& out, int caretByte = -1, glm::vec3* caret = nullptr);
  /// Width in pixels of one line of text.
  float MeasureLine(std::string_view text, float fontSize, bool bold);
  /// The largest size from `wanted` down to `floor` at which `text` stays inside `rect` (no line
  /// wider, the lines no taller); `floor` when none does.
  float FitSize(std::string_view text, float wanted, float floor, bool bold, bool wrap, const UIRect& rect);

 private:
  struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};
    glm::vec2 size{0.0f};     // bitmap size, pixels
    glm::vec2 bearing{0.0f};  // left, top from the pen on the baseline
    float advance = 0;
    std::uint32_t index = 0;  // FreeType glyph index (kerning)
  };
  struct LineInfo {
    std::size_t begin, end;  // bytes
    float width;
  };
  const Glyph* GetGlyph(int face, int pixelSize, std::uint32_t codepoint);
  void SetSize(int face, int pixelSize);
  float Kerning(int face, std::uint32_t left, std::uint32_t right);
  void ClearAtlas();

  void* library_ = nullptr;
  void* faces_[2] = {nullptr, nullptr};
  int faceSize_[2] = {0, 0};
  std::string path_[2];
  GLuint texture_ = 0;
  int atlasSize_ = 1024;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<std::uint8_t> scratch_;
  std::vector<LineInfo> lines_;
  bool brokeWord_ = false;  // the last BreakLines split a word that did not fit a line
  // Breaks `text` into lines_ at `px` (newlines, and spaces past `maxWidth` when wrapping).
  void BreakLines(std::string_view text, int face, int px, bool wrap, float maxWidth);
};

}  // namespace starvane
