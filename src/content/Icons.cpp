/*
 * Paints the icon of each catalogue item in code and hands the results to the sprite library.
 * DrawIcons walks the catalogue, gives every item a fresh transparent Canvas and picks a drawing
 * function by item type. Those functions pass closures that return a signed distance to Canvas,
 * which evaluates them at each pixel and blends the colour over what is there, so later calls
 * cover earlier ones and their order matters. IconSprites keeps one set for the whole run, taken
 * from AheadIcons when that has one and drawn otherwise.
 */
#include "content/Icons.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "content/Ahead.h"
#include "content/Catalogue.h"
#include "content/HangarTuning.h"
#include "content/Tuning.h"
#include "platform/render/SpriteLibrary.h"
#include "progress/Unlockable.h"

namespace starvane::content {
namespace {

namespace t = tuning;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// A square canvas in icon units: (-1, -1) bottom left to (1, 1) top right. Shapes are signed
// distance fields, so every edge is anti-aliased at any size.
class Canvas {
 public:
  // The cast comes first so that the multiplication is done in size_t and not in int.
  explicit Canvas(int size) : size_(size), rgba_(static_cast<std::size_t>(size) * size, vec4(0.0f)) {}

  // Calls dist once per pixel, so the cost grows with the square of the size. Without blur the
  // edge is sharp; with it, the colour fades out over that distance beyond the shape.
  template <class Dist>
  void Fill(const vec4& color, Dist dist, float blur = 0.0f) {
    // Width of one pixel in icon units: 2 / 64 = 0.03125 on a canvas of 64.
    const float px = 2.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        // Samples pixel centres and flips y, because row 0 is the top. On a canvas of 4, the first
        // pixel lies at (-0.75, 0.75).
        const vec2 p(-1.0f + (static_cast<float>(x) + 0.5f) * px, 1.0f - (static_cast<float>(y) + 0.5f) * px);
        const float d = dist(p);
        // The halo falls off with the square: halfway through the blur, 0.5 x 0.5 leaves a
        // quarter. The sharp edge is a ramp one pixel wide with half cover at distance 0, which
        // works only if dist returns true lengths in icon units.
        const float cover = blur > 0 ? std::clamp(1.0f - d / blur, 0.0f, 1.0f) * std::clamp(1.0f - d / blur, 0.0f, 1.0f)
                                     : std::clamp(0.5f - d / px, 0.0f, 1.0f);
        if (cover <= 0) continue;
        Over(rgba_[static_cast<std::size_t>(y) * size_ + x], vec4(vec3(color), color.a * cover));
      }
  }
  // The shape with a soft halo of its own colour behind it.
  template <class Dist>
  void Glow(const vec4& color, Dist dist) {
    // The halo goes first so that the shape lies on top. It also fills the inside, at a fixed
    // alpha of 0.35, so a shape with alpha 0.7 ends up at 0.7 + 0.35 x 0.3 = 0.805 there.
    Fill(vec4(vec3(color), 0.35f), dist, 0.16f);
    Fill(color, dist);
  }

  Sprite ToSprite(std::string name) const {
    Sprite s;
    s.name = std::move(name);
    s.width = s.height = size_;
    s.pixels.reserve(rgba_.size() * 4);
    // Writes four bytes per pixel, top row first, with colour not multiplied by alpha. Clamping
    // before the cast keeps a value outside 0 to 1 from wrapping round; 0.5 becomes 128.
    for (const vec4& c : rgba_)
      for (int k = 0; k < 4; ++k)
        s.pixels.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f)));
    return s;
  }

 private:
  // Blends src over dst with straight alpha, hence the division by the new alpha. Red at 0.5 over
  // blue at 0.5 gives alpha 0.75 and a colour of two thirds red and one third blue.
  static void Over(vec4& dst, const vec4& src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    // Two fully transparent colours would otherwise divide zero by zero.
    if (a <= 0) return;
    dst = vec4((vec3(src) * src.a + vec3(dst) * dst.a * (1.0f - src.a)) / a, a);
  }
  int size_;
  std::vector<vec4> rgba_;
};

// Distance functions (negative inside).
auto Circle(vec2 c, float r) {
  // The captures are copies, because the closure is used after this function's parameters are
  // gone.
  return [=](vec2 p) { return glm::length(p - c) - r; };
}
auto Ring(vec2 c, float r, float w) {
  return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - w * 0.5f; };
}
auto Segment(vec2 a, vec2 b, float w) {
  return [=](vec2 p) {
    const vec2 pa = p - a, ba = b - a;
    // h is the position of the nearest point along the segment, 0 at a and 1 at b. Clamping it
    // measures from the end points beyond the ends, which gives round caps that reach w / 2 past a
    // and b.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - w * 0.5f;
  };
}
// The nearest edge gives the distance and the number of edges crossed gives the sign. That handles
// concave hulls and points in either direction of turn.
auto Polygon(std::vector<vec2> pts) {
  return [pts = std::move(pts)](vec2 p) {
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included. With no points the
    // loop does not run and the distance stays huge, so nothing is painted.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const vec2 a = pts[j], b = pts[i];
      const vec2 e = b - a, w = p - a;
      const vec2 q = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::length(q));
      // Comparing with > on both ends counts a corner shared by two edges just once. The division
      // by e.y is reached only when the ends lie on different sides of p.y, so it is never by
      // zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y) inside = !inside;
    }
    return inside ? -d : d;
  };
}
// The outline of a polygon as a stroke.
auto Outline(std::vector<vec2> pts, float w) {
  return [pts = std::move(pts), w](vec2 p) {
    float d = 1e9f;
    // The smallest distance to any edge joins the strokes into one shape, and their round caps
    // fill the corners.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) d = std::min(d, Segment(pts[j], pts[i], w)(p));
    return d;
  };
}
// Expects the first and last point on the axis. Points with x = 0 are not mirrored, as that would
// double them: (0, 1), (0.5, 0), (0, -1) gains only (-0.5, 0). The loop bound is taken before
// anything is appended, so new points are not mirrored again.
std::vector<vec2> Mirrored(std::vector<vec2> half) {
  // A right half from nose to tail; the left half follows back up.
  for (std::size_t i = half.size(); i-- > 0;)
    if (half[i].x != 0) half.push_back({-half[i].x, half[i].y});
  return half;
}
// Corners run counter-clockwise from the phase, in radians. The shields pass 0.5235988, which is
// 30 degrees, so a hexagon has a corner at 90 degrees and stands on its point.
std::vector<vec2> RegularPolygon(int n, float r, float phase = 0) {
  std::vector<vec2> out;
  for (int i = 0; i < n; ++i) {
    const float a = phase + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

const vec4 kCyan(0.3f, 0.9f, 1.0f, 1.0f), kWhite(1.0f), kHullColor(0.14f, 0.17f, 0.26f, 1.0f);
const vec4 kPrimary(0.35f, 0.92f, 1.0f, 1.0f), kSecondary(1.0f, 0.6f, 0.2f, 1.0f);

// Ships, seen from above, nose up.
void ShipIcon(Canvas& c, int model) {
  std::vector<vec2> hull;
  // Chosen by the model of the ship, not by its row in the catalogue. Model 0 and values without a
  // case get the default hull.
  switch (model) {
    case 1:  // Wraith: forward-swept blades
      hull = Mirrored(
          {{0, 0.9f}, {0.12f, 0.3f}, {0.7f, 0.45f}, {0.72f, 0.3f}, {0.15f, -0.3f}, {0.3f, -0.75f}, {0, -0.6f}});
      break;
    case 2:  // Bulwark: a broad armoured body
      hull = Mirrored({{0, 0.8f},
                       {0.3f, 0.55f},
                       {0.4f, 0.1f},
                       {0.75f, -0.1f},
                       {0.75f, -0.45f},
                       {0.35f, -0.5f},
                       {0.3f, -0.8f},
                       {0, -0.7f}});
      break;
    case 3:  // Halcyon: slender, wings swept back
      hull = Mirrored(
          {{0, 0.95f}, {0.1f, 0.35f}, {0.75f, -0.45f}, {0.72f, -0.6f}, {0.1f, -0.35f}, {0.08f, -0.75f}, {0, -0.7f}});
      break;
    case 4:  // Corsair: a wide delta between two booms
      hull = Mirrored({{0, 0.9f},
                       {0.45f, 0.05f},
                       {0.45f, 0.6f},
                       {0.6f, 0.6f},
                       {0.6f, -0.65f},
                       {0.3f, -0.6f},
                       {0.15f, -0.75f},
                       {0, -0.6f}});
      break;
    default:  // Vanguard: an arrow with twin wings
      hull = Mirrored(
          {{0, 0.9f}, {0.15f, 0.35f}, {0.7f, -0.35f}, {0.7f, -0.55f}, {0.2f, -0.4f}, {0.15f, -0.75f}, {0, -0.6f}});
      break;
  }
  c.Fill(kHullColor, Polygon(hull));
  // The stroke is centred on the hull's edge, so it has to follow the fill, which would otherwise
  // hide its inner half.
  c.Glow(kCyan, Outline(hull, 0.07f));
  c.Fill(kWhite, Circle({0, 0.25f}, 0.1f));
  if (model == 3) c.Glow(kCyan, Ring({0, -0.6f}, 0.2f, 0.06f));
}

void PrimaryIcon(Canvas& c, int row) {
  // Rows are those of the weapon table, not the order of the catalogue, which lists row 3 before
  // row 2.
  switch (row) {
    case 1:  // Scatter Blaster: three pellets in a fan
      // The lower ends sit at 30% of the upper offset, so the outer pellets run from 0.135 out to
      // 0.45 and the three spread.
      for (float dx : {-0.45f, 0.0f, 0.45f}) c.Glow(kPrimary, Segment({dx * 0.3f, -0.55f}, {dx, 0.45f}, 0.22f));
      break;
    case 2:  // Seeker Launcher: a missile with fins on a curving trail
      for (int i = 0; i < 5; ++i) {
        // k runs from 0 to 1 in quarters. Squaring it for x but not for y bends the trail, while
        // alpha rises from 0.35 to 0.85 and the dots grow towards the missile.
        const float k = static_cast<float>(i) / 4.0f;
        c.Fill(vec4(vec3(kPrimary), 0.35f + 0.5f * k),
               Circle({-0.6f + 0.3f * k * k, -0.85f + 0.3f * k}, 0.05f + 0.03f * k));
      }
      c.Glow(kPrimary, Segment({0.05f, -0.35f}, {0.05f, 0.55f}, 0.26f));
      c.Fill(kWhite, Polygon({{0.05f, 0.95f}, {0.2f, 0.55f}, {-0.1f, 0.55f}}));
      c.Glow(kPrimary, Polygon({{-0.1f, -0.15f}, {-0.32f, -0.55f}, {0.42f, -0.55f}, {0.2f, -0.15f}}));
      break;
    case 3:  // Ricochet Driver: a disc and its bouncing path
      c.Glow(vec4(vec3(kPrimary), 0.7f), Segment({-0.8f, -0.75f}, {-0.3f, 0.25f}, 0.07f));
      c.Glow(vec4(vec3(kPrimary), 0.7f), Segment({-0.3f, 0.25f}, {0.05f, -0.35f}, 0.07f));
      c.Glow(vec4(vec3(kPrimary), 0.7f), Segment({0.05f, -0.35f}, {0.3f, 0.2f}, 0.07f));
      c.Glow(kPrimary, Ring({0.45f, 0.4f}, 0.3f, 0.12f));
      c.Fill(kWhite, Circle({0.45f, 0.4f}, 0.1f));
      break;
    case 4:  // Nova Mortar: a shell and its burst
      for (int i = 0; i < 8; ++i) {
        // An eighth of a full turn, so the eight rays stand 45 degrees apart.
        const float a = 0.785398f * static_cast<float>(i);
        c.Glow(kPrimary,
               Segment({0.55f * std::cos(a), 0.55f * std::sin(a)}, {0.85f * std::cos(a), 0.85f * std::sin(a)}, 0.1f));
      }
      c.Glow(kPrimary, Circle({0, 0}, 0.35f));
      c.Fill(kHullColor, Circle({0, 0}, 0.18f));
      break;
    default:  // Pulse Cannon: a bolt
      c.Glow(kPrimary, Segment({0, -0.7f}, {0, 0.7f}, 0.32f));
      c.Fill(kWhite, Segment({0, -0.45f}, {0, 0.55f}, 0.12f));
      break;
  }
}

void SecondaryIcon(Canvas& c, int row) {
  // Only row 1 has a picture of its own here; any other row gets the lance.
  if (row == 1) {  // Arc Beam: a ray with an arc wound round it
    c.Glow(kSecondary, Segment({0, -0.85f}, {0, 0.85f}, 0.26f));
    c.Fill(kWhite, Segment({0, -0.8f}, {0, 0.8f}, 0.08f));
    c.Glow(kSecondary, Outline({{-0.45f, -0.6f}, {0.45f, -0.2f}, {-0.45f, 0.2f}, {0.45f, 0.6f}, {0.45f, 0.6f}}, 0.06f));
    return;
  }
  // Charge Lance: a spearhead and its charge rings.
  c.Glow(
      kSecondary,
      Polygon({{0, 0.95f}, {0.3f, 0.35f}, {0.1f, 0.4f}, {0.1f, -0.8f}, {-0.1f, -0.8f}, {-0.1f, 0.4f}, {-0.3f, 0.35f}}));
  c.Glow(vec4(vec3(kSecondary), 0.8f), Ring({0, -0.2f}, 0.45f, 0.06f));
  c.Glow(vec4(vec3(kSecondary), 0.6f), Ring({0, -0.2f}, 0.7f, 0.05f));
}

void ShieldIcon(Canvas& c, int row) {
  // The row is used as an index without a check, so it must be a valid row of kShields.
  const t::ShieldTuning& s = t::kShields[static_cast<std::size_t>(row)];
  const vec4 tint(s.tint, 1.0f);
  const std::vector<vec2> hex = RegularPolygon(6, 0.78f, 0.5235988f);
  c.Fill(vec4(s.tint * 0.25f, 0.55f), Polygon(hex));
  c.Glow(tint, Outline(hex, 0.1f));
  // There is no default: a shield type added later shows the bare hexagon until it gets a case.
  switch (s.type) {
    case Shield::ShieldType::Magnetic:  // a magnet
      c.Glow(kWhite, Ring({0, 0.05f}, 0.3f, 0.12f));
      // Paints over the lower part of the ring to open it into a horseshoe. The two legs come
      // afterwards, or this patch would cover them.
      c.Fill(vec4(s.tint * 0.25f, 1.0f),
             Polygon({{-0.45f, -0.05f}, {0.45f, -0.05f}, {0.45f, -0.45f}, {-0.45f, -0.45f}}));
      c.Fill(kWhite, Segment({-0.3f, -0.05f}, {-0.3f, -0.3f}, 0.12f));
      c.Fill(kWhite, Segment({0.3f, -0.05f}, {0.3f, -0.3f}, 0.12f));
      break;
    case Shield::ShieldType::Dark:  // a dark core
      c.Fill(vec4(0.05f, 0.03f, 0.12f, 1.0f), Polygon(RegularPolygon(6, 0.45f, 0.5235988f)));
      c.Glow(tint, Outline(RegularPolygon(6, 0.45f, 0.5235988f), 0.05f));
      break;
    case Shield::ShieldType::Regenerative:  // a cross: it mends itself
      c.Glow(kWhite, Segment({0, -0.35f}, {0, 0.35f}, 0.16f));
      c.Glow(kWhite, Segment({-0.35f, 0}, {0.35f, 0}, 0.16f));
      break;
    case Shield::ShieldType::Quantum:  // an orbit
      c.Glow(kWhite, Ring({0, 0}, 0.35f, 0.06f));
      // Both dots sit on the orbit: (-0.18, 0.3) is also about 0.35 from the centre.
      c.Fill(kWhite, Circle({0.35f, 0}, 0.09f));
      c.Fill(kWhite, Circle({-0.18f, 0.3f}, 0.07f));
      break;
    case Shield::ShieldType::Standard:
      c.Glow(kWhite, Ring({0, 0}, 0.35f, 0.1f));
      break;
  }
}

}  // namespace

std::vector<Sprite> DrawIcons() {
  std::vector<Sprite> icons;
  for (const t::ItemTuning& it : t::kCatalogue) {
    Canvas c(kIconSize);
    switch (it.type) {
      case Unlockable::UnlockType::Ship:
      case Unlockable::UnlockType::BonusShip:
        // A ship's row leads to its entry in kPlayerShips, whose model picks the silhouette;
        // weapons and shields use the row directly.
        ShipIcon(c, t::kPlayerShips[static_cast<std::size_t>(it.row)].model);
        break;
      case Unlockable::UnlockType::Primary:
        PrimaryIcon(c, it.row);
        break;
      case Unlockable::UnlockType::Secondary:
        SecondaryIcon(c, it.row);
        break;
      case Unlockable::UnlockType::Shield:
        ShieldIcon(c, it.row);
        break;
    }
    icons.push_back(c.ToSprite(IconName(it.key)));
  }
  return icons;
}

const std::vector<Sprite>& IconSprites() {
  // Filled on the first call only, so the reference stays valid for the rest of the program. Icons
  // from AheadIcons are copied; a null pointer leads to drawing them here.
  static const std::vector<Sprite> icons = [] {
    const std::vector<Sprite>* ahead = AheadIcons();
    return ahead ? *ahead : DrawIcons();
  }();
  return icons;
}

void BuildIcons() {
  for (const Sprite& s : IconSprites()) SpriteLibrary::Add(s);
}

}  // namespace starvane::content
