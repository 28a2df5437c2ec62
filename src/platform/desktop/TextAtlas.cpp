/*
 * Turns UTF-8 text into positioned quads whose glyphs are rasterised by FreeType on first use and
 * packed in rows into one GL texture. Init has to succeed, with a GL context current, before text
 * is measured or laid out. BreakLines leaves its result in lines_, which FitSize and Layout read
 * straight afterwards, so the next call overwrites it. A face has one current pixel size, shared
 * by all methods, and metrics and kerning follow whichever size was set last. When the texture is
 * full it is emptied and filled again on demand.
 */
#include "platform/desktop/TextAtlas.h"

#ifndef STARVANE_WEB
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include FT_FREETYPE_H

namespace starvane {
namespace {

#ifdef STARVANE_WEB
// The page preloads the two DejaVu faces into /fonts: the browser has no font configuration to ask.
std::string FindFont(const char* pattern) {
  // Init's second pattern ends in "style=Bold" and gets the bold file; any other pattern gets the
  // regular one.
  return std::string_view(pattern).ends_with("Bold") ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
}
#else
// Returns an empty path when the pattern cannot be parsed or nothing matches, which Init reports
// as an error. Fontconfig needs both substitutions before a match, and it may answer with the
// closest font instead of the one named.
std::string FindFont(const char* pattern) {
  std::string path;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return path;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
    FcChar8* file = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}
#endif

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes read as U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
  // Needs i < s.size(). At least one byte is consumed, so loops over bad text still end. For C3
  // A9, extra is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9.
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  std::uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed; the next call reads it as a new start.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// The size must stay below 2^28 to keep clear of the face bits. Face 1, size 24 and 'A' give
// 0x1000001800000041.
constexpr std::uint64_t Key(int face, int size, std::uint32_t cp) {
  return (static_cast<std::uint64_t>(face) << 60) | (static_cast<std::uint64_t>(size) << 32) | cp;
}

}  // namespace

// Only reserves memory and makes no GL or FreeType call, so the object can exist before there is a
// context.
TextAtlas::TextAtlas() {
  glyphs_.reserve(512);
  scratch_.reserve(256 * 256);
  lines_.reserve(64);
}

TextAtlas::~TextAtlas() {
  // Faces go before the library, because FT_Done_FreeType destroys the faces still open and their
  // pointers would then dangle. Deleting the texture needs the GL context to be current.
  for (void*& f : faces_)
    if (f) FT_Done_Face(static_cast<FT_Face>(f));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  if (texture_) glDeleteTextures(1, &texture_);
}

bool TextAtlas::Init(std::string& error) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    error = "FreeType failed to start";
    return false;
  }
  // Stored before the fonts load, so the destructor also frees it when a later step fails.
  library_ = lib;
  const char* patterns[2] = {"DejaVu Sans:style=Book", "DejaVu Sans:style=Bold"};
  // The order matters: the other methods pick face 1 for bold and 0 otherwise.
  for (int i = 0; i < 2; ++i) {
    path_[i] = FindFont(patterns[i]);
    FT_Face face = nullptr;
    if (path_[i].empty() || FT_New_Face(lib, path_[i].c_str(), 0, &face) != 0) {
      error = std::string("no font for \"") + patterns[i] + "\" (install fonts-dejavu-core)";
      return false;
    }
    faces_[i] = face;
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<std::uint8_t> zero(static_cast<std::size_t>(atlasSize_ * atlasSize_), 0);
  // Rows are tightly packed bytes, while GL's default expects each row to start on a multiple of
  // 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void TextAtlas::SetSize(int face, int pixelSize) {
  // Skips the FreeType call when the size is already set, so callers can ask for it before every
  // kerning lookup.
  if (faceSize_[face] == pixelSize) return;
  FT_Set_Pixel_Sizes(static_cast<FT_Face>(faces_[face]), 0, static_cast<FT_UInt>(pixelSize));
  faceSize_[face] = pixelSize;
}

// Invalidates every Glyph pointer handed out so far. The pen restarts at 1 to keep an empty texel
// along the border, and the texels are zeroed so linear filtering picks up no remains in the gaps.
void TextAtlas::ClearAtlas() {
  glyphs_.clear();
  penX_ = penY_ = 1;
  rowHeight_ = 0;
  std::vector<std::uint8_t> zero(static_cast<std::size_t>(atlasSize_ * atlasSize_), 0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlasSize_, atlasSize_, GL_RED, GL_UNSIGNED_BYTE, zero.data());
}

// Returns null when FreeType cannot load the glyph or it is larger than the atlas; callers skip
// it. A character the font lacks has index 0 and draws the font's placeholder. Use the pointer
// before the next call, which may empty the atlas.
const TextAtlas::Glyph* TextAtlas::GetGlyph(int face, int pixelSize, std::uint32_t cp) {
  const std::uint64_t key = Key(face, pixelSize, cp);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  SetSize(face, pixelSize);
  auto* f = static_cast<FT_Face>(faces_[face]);
  Glyph g;
  g.index = FT_Get_Char_Index(f, cp);
  if (FT_Load_Glyph(f, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  g.size = {static_cast<float>(w), static_cast<float>(h)};
  g.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
  // FreeType gives advances in 1/64 pixel: 640 is 10 pixels.
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  // A space has no bitmap: it takes no atlas room and is cached for its advance.
  if (w > 0 && h > 0) {
    if (w + 2 > atlasSize_ || h + 2 > atlasSize_) return nullptr;
    if (penX_ + w + 1 > atlasSize_) {
      penX_ = 1;
      penY_ += rowHeight_ + 1;
      rowHeight_ = 0;
    }
    if (penY_ + h + 1 > atlasSize_) {
      // Full: start over; glyphs in use are rasterised again as they are asked for.
      ClearAtlas();
      // Recurses once at most: the pen is back at 1 and the size check above ensures that the
      // glyph fits there.
      return GetGlyph(face, pixelSize, cp);
    }
    scratch_.resize(static_cast<std::size_t>(w * h));
    // Copies row by row because the bitmap's pitch can be wider than its visible width.
    for (int row = 0; row < h; ++row) std::copy_n(bm.buffer + row * bm.pitch, w, scratch_.data() + row * w);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    const float inv = 1.0f / static_cast<float>(atlasSize_);
    g.uv0 = {static_cast<float>(penX_) * inv, static_cast<float>(penY_) * inv};
    g.uv1 = {static_cast<float>(penX_ + w) * inv, static_cast<float>(penY_ + h) * inv};
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
  }
  return &glyphs_.emplace(key, g).first->second;
}

// Takes glyph indices, not code points, and uses the face's current size. Index 0 as left marks
// the start of a line, where nothing is kerned.
float TextAtlas::Kerning(int face, std::uint32_t left, std::uint32_t right) {
  auto* f = static_cast<FT_Face>(faces_[face]);
  if (!left || !right || !FT_HAS_KERNING(f)) return 0;
  FT_Vector k{};
  if (FT_Get_Kerning(f, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<float>(k.x) / 64.0f;
}

float TextAtlas::MeasureLine(std::string_view text, float fontSize, bool bold) {
  const int face = bold ? 1 : 0;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize)));
  float x = 0;
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t cp = NextCodepoint(text, i);
    const Glyph* g = GetGlyph(face, px, cp);
    if (!g) continue;
    // A cached glyph returns before GetGlyph sets the size, so it is set here for the kerning.
    SetSize(face, px);
    x += Kerning(face, prev, g->index) + g->advance;
    prev = g->index;
  }
  return x;
}

// Fills lines_ with byte ranges and widths, leaving out the newline or space at a break. There is
// at least one line even for empty text, so size() - 1 cannot wrap around.
void TextAtlas::BreakLines(std::string_view text, int face, int px, bool wrap, float maxWidth) {
  lines_.clear();
  brokeWord_ = false;
  std::size_t lineStart = 0, lastSpace = std::string_view::npos;
  float x = 0, widthAtSpace = 0;
  std::uint32_t prev = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const std::uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      lines_.push_back({lineStart, at, x});
      lineStart = i;
      x = 0;
      prev = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    const Glyph* g = GetGlyph(face, px, cp);
    if (!g) continue;
    SetSize(face, px);
    const float adv = Kerning(face, prev, g->index) + g->advance;
    if (cp == ' ') {
      lastSpace = at;
      widthAtSpace = x;
    }
    // A space does not start a new line, and x > 0 puts at least one glyph on each line, so a
    // glyph wider than maxWidth cannot loop forever.
    if (wrap && x + adv > maxWidth && x > 0 && cp != ' ') {
      // Breaks at the last space and goes back to measure the word again on the new line. Without
      // a usable space the word is split before the current character.
      if (lastSpace != std::string_view::npos && lastSpace > lineStart) {
        lines_.push_back({lineStart, lastSpace, widthAtSpace});
        lineStart = lastSpace + 1;
        i = lineStart;
      } else {
        lines_.push_back({lineStart, at, x});
        lineStart = at;
        i = at;
        brokeWord_ = true;
      }
      x = 0;
      prev = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    x += adv;
    prev = g->index;
  }
  lines_.push_back({lineStart, text.size(), x});
}

float TextAtlas::FitSize(std::string_view text, float wanted, float floor, bool bold, bool wrap, const UIRect& rect) {
  if (!faces_[0] || wanted <= floor) return floor;
  const int face = bold ? 1 : 0;
  auto* f = static_cast<FT_Face>(faces_[face]);
  // Shrinks by 6% a step: 40, 37.6, 35.3, measured at 40, 38 and 35 pixels. Layout rounds the same
  // way, so what fits here fits there. The floor is returned even if the text does not fit.
  for (float size = wanted; size > floor; size *= 0.94f) {
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    SetSize(face, px);
    const float ascender = static_cast<float>(f->size->metrics.ascender) / 64.0f;
    const float descender = static_cast<float>(f->size->metrics.descender) / 64.0f;
    const float lineHeight = static_cast<float>(f->size->metrics.height) / 64.0f;
    BreakLines(text, face, px, wrap, rect.Width());
    const float height = lineHeight * static_cast<float>(lines_.size() - 1) + (ascender - descender);
    float width = 0;
    for (const LineInfo& line : lines_) width = std::max(width, line.width);
    // A word split across lines reads as two: the size does not fit.
    if (width <= rect.Width() + 0.5f && height <= rect.Height() + 0.5f && !brokeWord_) return size;
  }
  return floor;
}

// Appends to out without clearing it. The caret is given as x, bottom and top, and a negative
// caretByte leaves it at the left edge of the first line.
void TextAtlas::Layout(std::string_view text, float fontSize, bool bold, TextAlign align, bool wrap, const UIRect& rect,
                       std::vector<GlyphQuad>& out, int caretByte, glm::vec3* caret) {
  if (!faces_[0]) return;
  const int face = bold ? 1 : 0;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize)));
  SetSize(face, px);
  auto* f = static_cast<FT_Face>(faces_[face]);
  const float ascender = static_cast<float>(f->size->metrics.ascender) / 64.0f;
  const float descender = static_cast<float>(f->size->metrics.descender) / 64.0f;
  const float lineHeight = static_cast<float>(f->size->metrics.height) / 64.0f;
  const float maxWidth = rect.Width();

  BreakLines(text, face, px, wrap, maxWidth);

  const float blockHeight = lineHeight * static_cast<float>(lines_.size() - 1) + (ascender - descender);
  // The value counts along rows of three: 5 gives column 2 and row 1, so right aligned and centred
  // vertically. Y points up, so row 0 starts from rect.max.y.
  const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float top;  // y of the first line's ascender
  if (row == 0)
    top = rect.max.y;
  else if (row == 1)
    top = rect.Center().y + blockHeight * 0.5f;
  else
    top = rect.min.y + blockHeight;
  top = std::round(top);
  if (caret) *caret = glm::vec3(rect.min.x, top - ascender + descender, top);

  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const LineInfo& line = lines_[li];
    float pen;
    if (col == 0)
      pen = rect.min.x;
    else if (col == 1)
      pen = rect.Center().x - line.width * 0.5f;
    else
      pen = rect.max.x - line.width;
    // Starts each line on a whole pixel, so glyph texels meet screen pixels instead of being
    // blurred by filtering.
    pen = std::round(pen);
    const float baseline = top - ascender - lineHeight * static_cast<float>(li);
    std::uint32_t prev = 0;
    for (std::size_t i = line.begin; i < line.end;) {
      const std::size_t at = i;
      const std::uint32_t cp = NextCodepoint(text, i);
      if (caret && caretByte >= 0 && static_cast<std::size_t>(caretByte) == at)
        *caret = glm::vec3(pen, baseline + descender, baseline + ascender);
      const Glyph* g = GetGlyph(face, px, cp);
      if (!g) continue;
      SetSize(face, px);
      pen += Kerning(face, prev, g->index);
      prev = g->index;
      if (g->size.x > 0) {
        // The bearing's y is the glyph's top above the baseline, so subtracting the height gives
        // the bottom. V is swapped because bitmap rows are stored from the top down.
        const glm::vec2 p0(pen + g->bearing.x, baseline + g->bearing.y - g->size.y);
        out.push_back({p0, p0 + g->size, glm::vec2(g->uv0.x, g->uv1.y), glm::vec2(g->uv1.x, g->uv0.y)});
      }
      pen += g->advance;
    }
    // Puts the caret after the line's last glyph when it stands on the dropped space or newline.
    // In "ab\ncd", byte 2 is the end of the first line and byte 3 the start of the second. After a
    // split word the lines meet, so the caret goes to the next line. The last line takes any
    // larger value.
    if (caret && caretByte >= 0 && static_cast<std::size_t>(caretByte) >= line.end &&
        (li + 1 == lines_.size() || static_cast<std::size_t>(caretByte) < lines_[li + 1].begin))
      *caret = glm::vec3(pen, baseline + descender, baseline + ascender);
  }
}

}  // namespace starvane
