/*
 * Builds the dialog layer of the menu scene in code: settings, accessibility, promo code, rating,
 * the tutorial panels and their prompt, plus the small pictures they show. BuildDialogScreens
 * creates the services and sprites first, then the screens under one canvas, where a later sibling
 * draws over an earlier one. Buttons are bound to component methods as they are made, and
 * DialogHook joins the result to the menu's singletons in Start. That hook finds the dialogs by
 * object name, so renaming an element here means changing its path there too.
 */
#include "content/DialogScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/Ahead.h"
#include "content/Catalogue.h"
#include "content/MenuWidgets.h"
#include "levels/RunRecorder.h"
#include "platform/input/Key.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/services/Haptics.h"
#include "platform/services/Links.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIStyle.h"
#include "progress/Accessibility.h"
#include "progress/PromotionalManager.h"
#include "progress/RatingManager.h"
#include "progress/TutorialManager.h"
#include "ui/UIAccessibility.h"
#include "ui/UIMenu.h"
#include "ui/UIMenuDialog.h"
#include "ui/UIMenuNavigation.h"
#include "ui/UIMenuOverlay.h"
#include "ui/UIPreferenceToggle.h"
#include "ui/UIPromo.h"
#include "ui/UIRate.h"
#include "ui/UIRefusal.h"
#include "ui/UITutorial.h"

namespace starvane::content {
namespace {

namespace ms = menusize;
using P = Placement;
using glm::vec2;
using glm::vec4;

const vec4 kDim = Rgb(0xE8F6FF, 0.7f);
const vec4 kShade = Rgb(0x070B18, 0.72f);
const vec4 kStarColor = Rgb(0xFFD83A);

// Dialog tuning, canvas units: upright the 1080x1920 reference, sideways about 2560x1440.
struct DialogTuning {
  // The heights of the two settings sizes are only starting values: the cards built from them get
  // a new height from their number of rows. The widths stay, and Row works out its columns from
  // the sideways one.
  vec2 settingsUpright{940, 1560};
  vec2 settingsSideways{1700, 1080};
  vec2 promoUpright{940, 1000};
  vec2 promoSideways{1300, 900};
  vec2 rateUpright{940, 1080};
  vec2 rateSideways{1300, 960};
  vec2 panelUpright{960, 1500};
  vec2 panelSideways{1800, 1000};
  float titleTop = 50;
  float firstRow = 190;  ///< top of the first button row below the card's top
  float rowGap = 28;
  float inset = 56;      ///< left and right margin inside a card
  float longTitle = 62;  ///< a title too long for the full size within the margins
};
constexpr DialogTuning kDialog{};

// Pictures

// Rasterises a shape given as a coverage function over (-1, 1) on the longer side, 4x4 samples a
// pixel for smooth edges.
template <class Shade>
Sprite DrawSprite(const char* name, int w, int h, Shade&& shade) {
  Sprite s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
  // The longer side spans 2 units and the shorter one proportionally less. A 192x96 sprite gets
  // 2/192 per pixel, so x runs over (-1, 1) and y only over (-0.5, 0.5).
  const float unit = 2.0f / static_cast<float>(std::max(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      vec4 sum(0);
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Samples sit at the centres of a 4x4 grid inside the pixel, the first 0.125 of a pixel
          // from its edge. Rows are stored top first while the shapes count y upwards, so y is
          // subtracted from half the height.
          const vec2 p(
              (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - static_cast<float>(w) / 2) * unit,
              (static_cast<float>(h) / 2 - static_cast<float>(y) - (static_cast<float>(sy) + 0.5f) / 4) * unit);
          const vec4 c = shade(p);
          // Colours are weighted by their alpha before they are averaged, so clear samples, which
          // are black here, do not darken the edges. With 8 of 16 samples opaque cyan and 8 clear,
          // alpha becomes 0.5 and the division below brings the colour back to full cyan.
          sum += vec4(glm::vec3(c) * c.a, c.a);
        }
      sum /= 16.0f;
      std::uint8_t* px = &s.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      // A pixel that no sample covered has zero alpha, and dividing by it would give NaN.
      const glm::vec3 rgb = sum.a > 0 ? glm::vec3(sum) / sum.a : glm::vec3(0);
      for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(std::clamp(rgb[k], 0.0f, 1.0f) * 255);
      px[3] = static_cast<std::uint8_t>(std::clamp(sum.a, 0.0f, 1.0f) * 255);
    }
  return s;
}

// Even-odd test: it counts the edges crossed by a ray from p towards +x, and an odd count means
// inside. The outline closes itself, because j starts at the last point, and an empty list gives
// false.
bool InPolygon(vec2 p, const std::vector<vec2>& pts) {
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const vec2 a = pts[j], b = pts[i];
    // The first condition takes only edges with one end above p and the other not, which also
    // rules out horizontal edges, so the division by b.y - a.y never meets zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// An arrow along +x: a finger's trail that brightens towards a solid head.
vec4 ArrowAlongX(vec2 p) {
  const vec4 cyan = UIStyle::kCyan;
  // Head: a triangle from x 0.45 to 0.95.
  const float hx = (p.x - 0.45f) / 0.5f;
  // The half height shrinks from 0.32 at the base to 0 at the tip. At x 0.7, hx is 0.5 and the
  // head reaches 0.16 to either side.
  if (hx >= 0 && hx <= 1 && std::abs(p.y) <= 0.32f * (1 - hx)) return cyan;
  // The trail runs 0.02 into the head so that no gap opens between them. Its alpha rises from 0.15
  // at x -0.9 to 1 at x 0.47, since 0.47 + 0.9 is the divisor 1.37.
  if (p.x >= -0.9f && p.x < 0.47f && std::abs(p.y) <= 0.11f) {
    const float fade = (p.x + 0.9f) / 1.37f;
    return vec4(glm::vec3(cyan), 0.15f + 0.85f * fade);
  }
  // The finger where the swipe starts.
  if (glm::length(p - vec2(-0.78f, 0)) < 0.2f) return vec4(1, 1, 1, 0.9f);
  return vec4(0);
}

}  // namespace

// Works on local data and returns the sprites without registering them, because StartContentAhead
// runs it on a thread of its own. AddPictureSprites does the registering later.
std::vector<Sprite> DrawPictureSprites() {
  std::vector<Sprite> out;
  // ArrowAlongX expects both axes to span (-1, 1), but y on this 2:1 sprite only reaches 0.5, so
  // it is doubled.
  out.push_back(DrawSprite(kSwipeArrowSprite, 192, 96, [](vec2 p) { return ArrowAlongX(p * vec2(1, 2)); }));
  // The same arrow turned a quarter: the point (0, 0.9) near the top becomes (0.9, 0), inside the
  // head. The down arrow below uses the opposite turn, which sends (0, -0.9) there. The short side
  // is again the one doubled.
  out.push_back(DrawSprite(kUpArrowSprite, 96, 192, [](vec2 p) { return ArrowAlongX(vec2(p.y, -p.x) * vec2(1, 2)); }));
  out.push_back(
      DrawSprite(kDownArrowSprite, 96, 192, [](vec2 p) { return ArrowAlongX(vec2(-p.y, p.x) * vec2(1, 2)); }));
  out.push_back(DrawSprite(kTapSprite, 128, 128, [](vec2 p) {
    const float r = glm::length(p);
    // A solid fingertip with two rings around it, the outer one fainter. Each ring is 0.1 wide, so
    // the outer one ends at 0.9, inside the sprite's edge.
    if (r < 0.28f) return vec4(1, 1, 1, 0.95f);
    for (float ring : {0.55f, 0.85f})
      if (std::abs(r - ring) < 0.05f) return vec4(glm::vec3(UIStyle::kCyan), ring < 0.6f ? 0.9f : 0.5f);
    return vec4(0);
  }));
  std::vector<vec2> star;
  // Ten corners 36 degrees apart, starting straight up and alternating between the outer radius
  // 0.95 and the inner 0.4, make a five-pointed star. Its lower tips reach only about -0.77, so
  // the shift of 0.05 down brings it nearer the middle: from 0.90 at the top to about -0.82.
  for (int i = 0; i < 10; ++i) {
    const float a = 1.5707963f + 0.6283185f * static_cast<float>(i);
    const float r = i % 2 ? 0.4f : 0.95f;
    star.push_back({r * std::cos(a), r * std::sin(a) - 0.05f});
  }
  out.push_back(DrawSprite(kStarSprite, 96, 96, [star](vec2 p) { return InPolygon(p, star) ? kStarColor : vec4(0); }));
  return out;
}

const std::vector<Sprite>& PictureSprites() {
  // Initialised once, at the first call. If the pictures were started ahead, AheadPictures waits
  // for the thread and they are copied; otherwise they are drawn here and now. Later calls return
  // the same list, so references to it stay valid for the rest of the program.
  static const std::vector<Sprite> pictures = [] {
    const std::vector<Sprite>* ahead = AheadPictures();
    return ahead ? *ahead : DrawPictureSprites();
  }();
  return pictures;
}

namespace {

void AddPictureSprites() {
  // A name already in the library is skipped, so building the scene again does not add a picture
  // twice.
  for (const Sprite& s : PictureSprites())
    if (!SpriteLibrary::Find(s.name)) SpriteLibrary::Add(s);
}

// A sprite on an image that does not catch the pointer.
Image* Picture(GameObject* parent, const char* name, const P& at, std::string_view sprite, const vec4& tint = vec4(1)) {
  Image* img = Element(parent, name, at)->AddComponent<Image>();
  img->SetSprite(sprite);
  img->SetColor(tint);
  img->SetRaycastTarget(false);
  return img;
}

// Five faint lanes, as the runs draw them, across `parent`.
void Lanes(GameObject* parent) {
  // The lanes lie 110 units apart, at -220, -110, 0, 110 and 220 from the parent's middle.
  // Pictures that place something on a lane must use the same spacing. Each strip is 6 wide and 40
  // shorter than its parent.
  for (int i = -2; i <= 2; ++i) {
    Image* lane =
        Element(parent, "Lane", P{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {static_cast<float>(i) * 110, 0}, {6, -40}})
            ->AddComponent<Image>();
    lane->SetColor(Rgb(0x27E3F2, 0.3f));
    lane->SetCornerRadius(3);
    lane->SetRaycastTarget(false);
  }
}

// Layout helpers

// A full-screen dialog: a shade over the hangar (it takes the pointer, so nothing behind reacts)
// and a card in the middle.
GameObject* DialogRoot(GameObject* canvas, const char* name) {
  GameObject* root = Element(canvas, name, P::Fill());
  root->AddComponent<Image>()->SetColor(kShade);
  return root;
}

GameObject* Card(GameObject* root, vec2 upright, vec2 sideways) {
  // Giving Element two placements leaves an AspectPlacement on the card. FitRows and BuildSettings
  // rely on finding it there when they change the card's height.
  GameObject* card = Element(root, "Card", P::At({0.5f, 0.5f}, {0, 0}, upright), P::At({0.5f, 0.5f}, {0, 0}, sideways));
  Panel(card);
  return card;
}

// Within the card's side margins: a long title takes a smaller size rather than the card's edges.
void Title(GameObject* card, std::string_view text, float size = ms::kTitle) {
  Label(card, "Title", P::Top(kDialog.titleTop, 100, kDialog.inset), text, size, true, UIStyle::kCyan);
}

// Where an element sits upright and where sideways.
struct Dual {
  P up, side;
  Dual(const P& upright, const P& sideways) : up(upright), side(sideways) {}
};

Button* Placed(Button* b, const Dual& at) {
  // The button helpers take a single placement, so the button is made with the upright one and
  // this component holds both for the two orientations.
  auto* aspect = b->GetGameObject()->AddComponent<AspectPlacement>();
  aspect->portrait = at.up;
  aspect->landscape = at.side;
  return b;
}
Button* PrimaryAt(GameObject* parent, std::string_view name, const Dual& at, std::string_view text,
                  float size = ms::kHeading) {
  return Placed(PrimaryButton(parent, name, at.up, text, size), at);
}
Button* SecondaryAt(GameObject* parent, std::string_view name, const Dual& at, std::string_view text,
                    float size = ms::kHeading) {
  return Placed(SecondaryButton(parent, name, at.up, text, size), at);
}

// Row `index` of a card's button list: one column upright, two side by side on a wide screen.
Dual Row(int index, vec2 sideways) {
  // Upright, the index is simply the row. Sideways, rows fill left to right: index 3 lands in
  // column 1 of row 1. Callers must count up without gaps, since the card's height is worked out
  // from the number of rows.
  const float step = ms::kButton + kDialog.rowGap;
  const float uprightTop = kDialog.firstRow + static_cast<float>(index) * step;
  const P up{{0, 1}, {1, 1}, {0.5f, 1}, {0, -uprightTop}, {-2 * kDialog.inset, ms::kButton}};
  const int col = index % 2, row = index / 2;
  // Two columns and a gap of 40 fill the space between the margins. On the 1700 wide settings card
  // each column is (1700 - 112 - 40) / 2 = 774, so the second starts at 870 and ends at 1644,
  // which is 56 short of the edge.
  const float width = (sideways.x - 2 * kDialog.inset - 40) / 2;
  const P side{
      {0, 1},
      {0, 1},
      {0, 1},
      {kDialog.inset + static_cast<float>(col) * (width + 40), -(kDialog.firstRow + static_cast<float>(row) * step)},
      {width, ms::kButton}};
  return {up, side};
}

// A row with a caption on the left and its button, named `name`, on the right.
Button* CaptionedButton(GameObject* card, const char* name, const Dual& at, std::string_view caption,
                        std::string_view text) {
  // The row, not the button, carries the two placements; caption and button share its width at 38
  // and 60 percent with a small gap. The returned button is therefore a grandchild of the card:
  // "Sound" sits at "SoundRow/Sound".
  GameObject* row = Element(card, (std::string(name) + "Row").c_str(), at.up, at.side);
  Label(row, "Caption", P{{0, 0}, {0.38f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, caption, ms::kBody, true, kDim,
        TextAlign::MiddleLeft);
  return PrimaryButton(row, name, P{{0.4f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, text, ms::kHeading);
}

// Services

// The scene's own services behind the dialogs, created with the scene.
const RatingManager& AddServices() {
  // Returns the rating manager so that BuildRate can print its reward. The object belongs to the
  // engine, so callers only borrow the reference.
  Engine& e = Engine::Get();
  e.CreateObject("TutorialManager")->AddComponent<TutorialManager>();
  e.CreateObject("PromotionalManager")->AddComponent<PromotionalManager>()->_availableCodes = PromoCodes();
  RatingManager* rating = e.CreateObject("RatingManager")->AddComponent<RatingManager>();
  rating->_androidAppStoreURL = links::StorePage();
  e.CreateObject("URLLoader")->AddComponent<URLLoader>()->_androidAppStoreURL = links::DeveloperPage();
  return *rating;
}

// Screens

// A card whose rows are a button list: sized to `rows` rows and a bottom button.
void FitRows(GameObject* card, int rows) {
  // The term below is the space under the rows: a margin of 48, the bottom button and two gaps.
  // The last row's own step adds a third gap, so 84 units separate it from the bottom button.
  const float step = ms::kButton + kDialog.rowGap, below = 48 + ms::kButton + 2 * kDialog.rowGap;
  auto* fit = card->GetComponent<AspectPlacement>();
  fit->portrait.size.y = kDialog.firstRow + static_cast<float>(rows) * step + below;
  // Sideways two entries share a row, and the + 1 rounds an odd count up: 7 entries need 4 rows.
  // Call this only after the last entry has been added.
  fit->landscape.size.y = kDialog.firstRow + static_cast<float>((rows + 1) / 2) * step + below;
}

// Across the card between its margins when upright, but 560 wide and centred on a wide card.
// FitRows reserves the height for it.
Dual BottomButton() {
  return Dual(P::Bottom(48, ms::kButton, kDialog.inset),
              P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 48}, {560, ms::kButton}});
}

// Accessibility: how the game moves, how fast it runs and how it is controlled, and the keys.
UIAccessibility* BuildAccessibility(GameObject* canvas) {
  // Builds three full-screen roots side by side on the canvas: the main list, the key bindings,
  // and sight and sound. The one UIAccessibility component handles moving between them, so it is
  // created first and the other two are handed to it.
  GameObject* root = DialogRoot(canvas, "Accessibility");
  auto* access = root->AddComponent<UIAccessibility>();
  const vec2 up = kDialog.settingsUpright, side = kDialog.settingsSideways;
  GameObject* card = Card(root, up, side);
  Title(card, "ACCESSIBILITY");
  int row = 0;
  // Captures card and row by reference. The sight and sound screen further down depends on this:
  // it points card at a new card and resets row, and the same lambda then fills that one.
  auto toggle = [&](const char* name, const char* caption, const char* key, bool fallback) {
    Button* button = CaptionedButton(card, name, Row(row++, side), caption, "OFF");
    auto* t = button->GetGameObject()->AddComponent<UIPreferenceToggle>();
    t->_key = key;
    // The default is fixed while the screen is built. Less motion passes in ReducedMotionDefault,
    // so a change of that default must happen before this point to be seen here.
    t->_default = fallback ? 1 : 0;
    t->_label = ButtonLabel(button);
    button->onClick.AddListener<&UIPreferenceToggle::Toggle>(t);
  };
  toggle("ReducedMotion", "Less motion", Accessibility::kReducedMotion, Accessibility::ReducedMotionDefault());
  auto cycle = [&](const char* name, const char* caption, const char* key, const auto& values) {
    Button* button = CaptionedButton(card, name, Row(row++, side), caption, "100 %");
    auto* c = button->GetGameObject()->AddComponent<UIPreferenceCycle>();
    c->_key = key;
    // Copies the choices into the component, so arrays of different lengths and element types can
    // share this lambda as long as the elements convert.
    c->_values.assign(std::begin(values), std::end(values));
    c->_label = ButtonLabel(button);
    button->onClick.AddListener<&UIPreferenceCycle::OnClick>(c);
  };
  cycle("GameSpeed", "Game speed", Accessibility::kGameSpeed, Accessibility::kGameSpeeds);
  toggle("HoldFire", "Hold to fire", Accessibility::kHoldFire, false);
  toggle("TouchButtons", "Touch buttons", Accessibility::kTouchButtons, false);
  toggle("LeftHanded", "Left-handed", Accessibility::kLeftHanded, false);
  SecondaryAt(card, "Controls", Row(row++, side), "CONTROLS")
      ->onClick.AddListener<&UIAccessibility::OnButtonControls>(access);
  SecondaryAt(card, "SightAndSound", Row(row++, side), "SIGHT & SOUND")
      ->onClick.AddListener<&UIAccessibility::OnButtonSightAndSound>(access);
  PrimaryAt(card, "Close", BottomButton(), "CLOSE")->onClick.AddListener<&UIAccessibility::OnButtonClose>(access);
  // The counter now holds 7, so the card gets 7 rows upright and 4 sideways. A new entry needs no
  // change here if it goes through row++.
  FitRows(card, row);

  GameObject* controlsRoot = DialogRoot(canvas, "Controls");
  auto* controls = controlsRoot->AddComponent<UIControls>();
  access->_controls = controls;
  GameObject* controlsCard = Card(controlsRoot, up, side);
  Title(controlsCard, "CONTROLS");
  int keyRow = 0;
  // One row for each action. The cast requires the actions to be numbered from 0 without gaps up
  // to kCount; a new one then gets its row, and the card grows with keyRow.
  for (int i = 0; i < KeyBindings::kCount; ++i) {
    const auto action = static_cast<KeyBindings::Action>(i);
    // The action's label serves as both the object name and the caption. The default key is only
    // the first text on the button; the binding component below receives the action and the label
    // it belongs to.
    Button* b = CaptionedButton(controlsCard, KeyBindings::Label(action), Row(keyRow++, side),
                                KeyBindings::Label(action), KeyName(KeyBindings::Default(action)));
    auto* binding = b->GetGameObject()->AddComponent<UIKeyBindingButton>();
    binding->_action = action;
    binding->_label = ButtonLabel(b);
    b->onClick.AddListener<&UIKeyBindingButton::OnClick>(binding);
  }
  SecondaryAt(controlsCard, "Reset", Row(keyRow++, side), "RESET KEYS")
      ->onClick.AddListener<&UIControls::OnButtonReset>(controls);
  PrimaryAt(controlsCard, "Close", BottomButton(), "BACK")
      ->onClick.AddListener<&UIAccessibility::OnButtonControlsClose>(access);
  FitRows(controlsCard, keyRow);
  // Built complete and then hidden, so that opening accessibility does not show it. The list's
  // CONTROLS entry and the BACK button here are bound to the handlers for the way in and out.
  controlsRoot->SetActive(false);

  // How the game is seen and heard: contrast, text size, and the music and the effects each at
  // their own level under the settings' master sound switch.
  GameObject* sightRoot = DialogRoot(canvas, "SightAndSound");
  access->_sightAndSound = sightRoot->AddComponent<UISightAndSound>();
  // Reuses the variables that toggle and cycle captured, so from here on both add to this card and
  // start again at its first row.
  card = Card(sightRoot, up, side);
  Title(card, "SIGHT & SOUND");
  row = 0;
  toggle("HighContrast", "High contrast", Accessibility::kHighContrast, false);
  toggle("LargerText", "Larger text", Accessibility::kLargerText, false);
  // Music and effects share one list of levels but have separate keys, so each keeps its own
  // setting.
  cycle("MusicVolume", "Music", Accessibility::kMusicVolume, Accessibility::kVolumes);
  cycle("EffectsVolume", "Effects", Accessibility::kEffectsVolume, Accessibility::kVolumes);
  PrimaryAt(card, "Close", BottomButton(), "BACK")
      ->onClick.AddListener<&UIAccessibility::OnButtonSightAndSoundClose>(access);
  FitRows(card, row);
  sightRoot->SetActive(false);
  return access;
}

// Needs the accessibility screen to exist already, because one of its entries opens it through
// access. The dialog component is also made before the rows, since it supplies the sound button's
// first text and is the target of most handlers.
void BuildSettings(GameObject* canvas, UIAccessibility* access) {
  GameObject* root = DialogRoot(canvas, "Settings");
  auto* dialog = root->AddComponent<UIMenuDialog>();
  const vec2 up = kDialog.settingsUpright, side = kDialog.settingsSideways;
  GameObject* card = Card(root, up, side);
  Title(card, "SETTINGS");

  int row = 0;
  Button* graphics = CaptionedButton(card, "Graphics", Row(row++, side), "Graphics", "DEFAULT GRAPHICS");
  graphics->onClick.AddListener<&UIMenuDialog::OnGraphicsButtonClick>(dialog);
  dialog->graphicsButtonText = ButtonLabel(graphics);

  Button* mute = CaptionedButton(card, "Sound", Row(row++, side), "Sound", dialog->_muteText);
  mute->onClick.AddListener<&UIMenuDialog::OnMuteButtonClick>(dialog);
  // The dialog gets the sound button's text and image as well as both colours; they must be set
  // before Initialise is called at the end.
  dialog->_audioButtonText = ButtonLabel(mute);
  dialog->_audioButtonImage = mute->GetGameObject()->GetComponent<Image>();
  dialog->_muteColor = UIStyle::kCyan;
  dialog->_unmuteColor = UIStyle::kSecondaryAmmo;

  // Here the name is also the caption, and _default is not set, so the component's own default
  // applies, unlike in BuildAccessibility.
  auto toggle = [&](const char* name, const char* key) {
    Button* button = CaptionedButton(card, name, Row(row++, side), name, "ON");
    auto* t = button->GetGameObject()->AddComponent<UIPreferenceToggle>();
    t->_key = key;
    t->_label = ButtonLabel(button);
    button->onClick.AddListener<&UIPreferenceToggle::Toggle>(t);
  };
  toggle("Ghosts", RunRecorder::kGhostsPreference);
  // Only devices that can vibrate (phones in the browser) offer the choice.
  if (Haptics::Available()) toggle("Vibration", Haptics::kPreference);

  // Each call takes the next free row, so an entry left out by a condition leaves no hole: the
  // following ones move up.
  auto entry = [&](const char* name, std::string_view text) { return SecondaryAt(card, name, Row(row++, side), text); };
  entry("Promo", "PROMO CODE")->onClick.AddListener<&UIMenuDialog::OnButtonPromoClick>(dialog);
  entry("Tutorial", "TUTORIAL")->onClick.AddListener<&UIMenuDialog::OnButtonTutorialClick>(dialog);
  entry("AccessibilityButton", "ACCESSIBILITY")->onClick.AddListener<&UIAccessibility::Open>(access);
  // Addresses this build has no setting for are not offered at all.
  if (!links::StorePage().empty())
    entry("Rate", "RATE STARVANE")->onClick.AddListener<&UIMenuDialog::OnRateButtonClick>(dialog);
  if (!links::DeveloperPage().empty())
    entry("OtherGames", "MORE GAMES")->onClick.AddListener<&UIMenuDialog::OnOtherGamesButtonClick>(dialog);

  PrimaryAt(
      card, "Close",
      Dual(P::Bottom(48, ms::kButton, kDialog.inset), P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 48}, {560, ms::kButton}}),
      "CLOSE")
      ->onClick.AddListener<&UIMenuDialog::OnCloseButtonClick>(dialog);
  // The card fits the rows this build offers.
  const float step = ms::kButton + kDialog.rowGap, below = 48 + ms::kButton + 2 * kDialog.rowGap;
  // The same sum as in FitRows, so a change to one belongs in the other. The count runs from 6
  // rows to 9 when vibration and both link entries are offered, which makes 3 to 5 rows sideways.
  auto* fit = card->GetComponent<AspectPlacement>();
  fit->portrait.size.y = kDialog.firstRow + static_cast<float>(row) * step + below;
  fit->landscape.size.y = kDialog.firstRow + static_cast<float>((row + 1) / 2) * step + below;
  // Comes last because the dialog's texts, image and colours have to be in place first.
  dialog->Initialise();
}

void BuildPromo(GameObject* canvas) {
  GameObject* root = DialogRoot(canvas, "Promo");
  auto* promo = root->AddComponent<UIPromo>();
  const vec2 up = kDialog.promoUpright, side = kDialog.promoSideways;
  GameObject* card = Card(root, up, side);
  Title(card, "PROMO CODE");
  Label(card, "Hint", P::Top(170, 110, kDialog.inset),
        "Enter a code to claim its dark matter. Letters, digits, - and _.", ms::kBody, false, kDim);

  GameObject* fieldObj = Element(card, "Field", P::Top(310, ms::kButton, kDialog.inset));
  Image* fieldBg = fieldObj->AddComponent<Image>();
  InputField* field = fieldObj->AddComponent<InputField>();
  // The box drawn behind the text is also the field's target graphic, so field and box are styled
  // together as one secondary button.
  field->SetTargetGraphic(fieldBg);
  UIStyle::SecondaryButton(*fieldBg, *field);
  field->SetPlaceholder("CODE");
  field->SetFontSize(ms::kHeading);
  field->SetTextColor(UIStyle::kLightText);
  // The limit comes from the manager's own constant, so the field cannot fall out of step with the
  // longest code it defines.
  field->SetCharacterLimit(static_cast<int>(PromotionalManager::kMaxCodeLength));
  // A code can be sent in two ways: by submitting the field itself or with the SUBMIT button
  // below. Each has its own handler on the same component.
  field->onSubmit.AddListener<&UIPromo::OnFieldSubmit>(promo);
  promo->_inputField = field;

  GameObject* result = Element(card, "Result", P::Top(490, 130, kDialog.inset));
  Image* box = result->AddComponent<Image>();
  box->SetColor(Rgb(0x050914, 0.9f));
  box->SetOutlineColor(Rgb(0xB58CFF));
  box->SetOutlineWidth(2);
  box->SetCornerRadius(UIStyle::kCornerRadius);
  box->SetRaycastTarget(false);
  // The component gets the message text and the box around it separately. The box is hidden below,
  // so an empty frame does not show before there is a result.
  promo->_outputText = Label(result, "Message", P::Fill(16), "", ms::kBody, true, UIStyle::kLightText);
  promo->_outputObj = result;
  result->SetActive(false);

  // Two equal buttons with 40 between them fill the card inside its margins. Upright that is (940
  // - 112 - 40) / 2 = 394 each, sideways (1300 - 112 - 40) / 2 = 574.
  const float half = (up.x - 2 * kDialog.inset - 40) / 2, halfSide = (side.x - 2 * kDialog.inset - 40) / 2;
  PrimaryAt(card, "Submit",
            Dual(P{{0, 0}, {0, 0}, {0, 0}, {kDialog.inset, 56}, {half, ms::kButton}},
                 P{{0, 0}, {0, 0}, {0, 0}, {kDialog.inset, 56}, {halfSide, ms::kButton}}),
            "SUBMIT")
      ->onClick.AddListener<&UIPromo::OnButtonSubmit>(promo);
  SecondaryAt(card, "Close",
              Dual(P{{1, 0}, {1, 0}, {1, 0}, {-kDialog.inset, 56}, {half, ms::kButton}},
                   P{{1, 0}, {1, 0}, {1, 0}, {-kDialog.inset, 56}, {halfSide, ms::kButton}}),
              "CLOSE")
      ->onClick.AddListener<&UIPromo::OnButtonClose>(promo);
}

// The reward in the text is read from the manager while the dialog is built, so a later change to
// _ratingReward would not alter the sentence.
void BuildRate(GameObject* canvas, const RatingManager& rating) {
  GameObject* root = DialogRoot(canvas, "Rate");
  auto* rate = root->AddComponent<UIRate>();
  const vec2 up = kDialog.rateUpright, side = kDialog.rateSideways;
  GameObject* card = Card(root, up, side);
  Title(card, "ENJOYING STARVANE?", kDialog.longTitle);
  Label(card, "Body", P::Top(170, 200, kDialog.inset),
        "A rating on the store helps other pilots find the game. The first one earns you " +
            std::to_string(rating._ratingReward) + " dark matter.",
        ms::kBody, false, UIStyle::kLightText);
  // Centred on the middle star: i - 2 gives offsets from -220 to 220, and stars 96 wide at a
  // spacing of 110 leave 14 between them.
  for (int i = 0; i < 5; ++i)
    Picture(card, "Star", P::At({0.5f, 1}, {static_cast<float>(i - 2) * 110, -440}, {96, 96}), kStarSprite);
  // Upright the three buttons are stacked, from the bottom: No, Maybe, Yes. Sideways there is less
  // height, so Yes spans the width one step up and the other two share the bottom row.
  const float bottom = 56, step = ms::kButton + kDialog.rowGap;
  PrimaryAt(card, "Yes",
            Dual(P::Bottom(bottom + 2 * step, ms::kButton, kDialog.inset),
                 P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, bottom + step}, {side.x - 2 * kDialog.inset, ms::kButton}}),
            "YES, RATE IT")
      ->onClick.AddListener<&UIRate::OnButtonClickYes>(rate);
  const float halfSide = (side.x - 2 * kDialog.inset - 40) / 2;
  SecondaryAt(card, "Maybe",
              Dual(P::Bottom(bottom + step, ms::kButton, kDialog.inset),
                   P{{0, 0}, {0, 0}, {0, 0}, {kDialog.inset, bottom}, {halfSide, ms::kButton}}),
              "MAYBE LATER")
      ->onClick.AddListener<&UIRate::OnButtonClickMaybe>(rate);
  SecondaryAt(card, "No",
              Dual(P::Bottom(bottom, ms::kButton, kDialog.inset),
                   P{{1, 0}, {1, 0}, {1, 0}, {-kDialog.inset, bottom}, {halfSide, ms::kButton}}),
              "NO, THANKS")
      ->onClick.AddListener<&UIRate::OnButtonClickNo>(rate);
}

// A first-time panel: a title, a picture area drawn by `draw`, the lesson, and OK.
template <class PanelType, class Draw>
void BuildPanel(GameObject* canvas, const char* name, std::string_view title, std::string_view lesson, Draw&& draw) {
  // Has no shade of its own, unlike the roots made by DialogRoot, because the shared
  // TutorialBlackout darkens the screen behind the panels. The name must match the one in
  // DialogHook's list, which also expects an OK button under Card.
  GameObject* root = Element(canvas, name, P::Fill());
  auto* panel = root->AddComponent<PanelType>();
  const vec2 up = kDialog.panelUpright, side = kDialog.panelSideways;
  GameObject* card = Card(root, up, side);
  Title(card, title, kDialog.longTitle);  // one size for the four panels, the longest fits
  // Upright the picture sits over the lesson; sideways they stand side by side.
  GameObject* picture = Element(card, "Picture", P::Top(180, 700, kDialog.inset),
                                P{{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {kDialog.inset / 2, 20}, {-kDialog.inset, -380}});
  // The frame goes on the picture object itself, and draw adds its images as children, so they
  // appear on top of the frame.
  Image* frame = picture->AddComponent<Image>();
  frame->SetColor(Rgb(0x050914, 0.85f));
  frame->SetOutlineColor(Rgb(0x27E3F2, 0.35f));
  frame->SetOutlineWidth(2);
  frame->SetCornerRadius(UIStyle::kCornerRadius);
  frame->SetRaycastTarget(false);
  draw(picture);
  // Upright the picture takes 180 to 880 below the card's top and the lesson 920 to 1220.
  // Sideways, on a card 1800 wide, the picture spans 56 to 900 and the lesson 900 to 1744, both
  // 380 less than the card's height to leave room for the title and OK.
  GameObject* text = Element(card, "Lesson", P::Top(920, 300, kDialog.inset),
                             P{{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {-kDialog.inset / 2, 20}, {-kDialog.inset, -380}});
  Text* t = text->AddComponent<Text>();
  t->SetText(lesson);
  t->SetFontSize(ms::kBody + 4);
  t->SetColor(UIStyle::kLightText);
  // All panels share the base class's OK handler, so PanelType has to derive from UITutorialPanel
  // for the cast to compile.
  PrimaryAt(card, "OK",
            Dual(P::Bottom(56, ms::kButton, 200), P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 56}, {560, ms::kButton}}),
            "OK")
      ->onClick.template AddListener<&UITutorialPanel::OnButtonClickOK>(static_cast<UITutorialPanel*>(panel));
}

// The player's ship on the middle lane of a picture, with a bigger icon of what it carries.
Image* ShipOnLane(GameObject* picture, float x = 0, float y = -150) {
  // Draws only the ship, with the same icon each time; callers add a weapon or shield themselves.
  // The image is returned so that a caller can adjust it, as BuildPrompt does with the size.
  return Picture(picture, "Ship", P::At({0.5f, 0.5f}, {x, y}, {150, 150}), IconName("ship.vanguard"));
}

void BuildTutorials(GameObject* canvas) {
  BuildPanel<UITutorialSwipe>(canvas, "TutorialSwipe", "SWIPE TO STEER",
                              "Swipe left or right to change lanes in a run, or press the arrow keys. In the hangar a "
                              "swipe moves to the next ship.",
                              [](GameObject* pic) {
                                // Siblings draw in the order they are made, so the lanes come
                                // first in each of these pictures and the ship and icons lie over
                                // them.
                                Lanes(pic);
                                ShipOnLane(pic, 0, -170);
                                // A faint copy of the ship one lane to the right shows where the
                                // swipe leads; 110 is the lane spacing used in Lanes.
                                Picture(pic, "Ghost", P::At({0.5f, 0.5f}, {110, -170}, {150, 150}),
                                        IconName("ship.vanguard"), vec4(1, 1, 1, 0.3f));
                                Picture(pic, "Arrow", P::At({0.5f, 0.5f}, {40, 80}, {360, 180}), kSwipeArrowSprite);
                              });
  BuildPanel<UITutorialFirstShield>(
      canvas, "TutorialShield", "YOUR SHIELD",
      "A shield takes the hits before your hull. Swipe down (down arrow, B on a pad) to raise it; it recharges "
      "while it is down.",
      [](GameObject* pic) {
        Lanes(pic);
        ShipOnLane(pic, 0, -140);
        // Centred on the ship at twice its size, and partly transparent so that the ship still
        // shows through.
        Picture(pic, "Shield", P::At({0.5f, 0.5f}, {0, -140}, {300, 300}), IconName("shield.standard-bubble"),
                vec4(1, 1, 1, 0.75f));
        Picture(pic, "Arrow", P::At({0.5f, 0.5f}, {250, 120}, {110, 220}), kDownArrowSprite);
      });
  BuildPanel<UITutorialFirstPrimaryWeapon>(
      canvas, "TutorialPrimary", "PRIMARY WEAPON",
      "Tap, click or press Space to fire your primary weapon. Its ammunition, the yellow bar, refills from yellow "
      "capsules.",
      [](GameObject* pic) {
        Lanes(pic);
        ShipOnLane(pic, 0, -170);
        // Hangs above the ship on the same lane: the icon's lower edge is at -40 and the ship's
        // upper edge at -95, so they do not touch.
        Picture(pic, "Weapon", P::At({0.5f, 0.5f}, {0, 60}, {200, 200}), IconName("primary.pulse-cannon"));
        Picture(pic, "Tap", P::At({0.5f, 0.5f}, {260, -150}, {170, 170}), kTapSprite);
      });
  BuildPanel<UITutorialFirstSecondaryWeapon>(
      canvas, "TutorialSecondary", "SECONDARY WEAPON",
      "Swipe up (up arrow, X on a pad) for your secondary weapon: heavier, with its own orange ammunition bar.",
      [](GameObject* pic) {
        Lanes(pic);
        ShipOnLane(pic, 0, -170);
        Picture(pic, "Weapon", P::At({0.5f, 0.5f}, {0, 60}, {200, 200}), IconName("secondary.arc-beam"));
        Picture(pic, "Arrow", P::At({0.5f, 0.5f}, {250, -60}, {110, 220}), kUpArrowSprite);
      });
}

// The prompt also opens over the settings dialog: its shade and a solid card hide the dialog, so
// their texts never run into each other.
void BuildPrompt(GameObject* canvas) {
  GameObject* root = DialogRoot(canvas, "TutorialPrompt");
  auto* prompt = root->AddComponent<UIGameSelectionTutorial>();
  const vec2 up = kDialog.rateUpright, side = kDialog.rateSideways;
  GameObject* card = Card(root, up, side);
  // Panel has already coloured the card; this keeps the panel's colour but forces full opacity.
  card->GetComponent<Image>()->SetColor(vec4(glm::vec3(UIStyle::kPanelFill), 1.0f));
  Title(card, "NEW PILOT?");
  Label(card, "Body", P::Top(170, 200, kDialog.inset),
        "Fly a short training run on the five lanes: steer, fire and shield with nothing at stake.", ms::kBody, false,
        UIStyle::kLightText);
  GameObject* pic = Element(card, "Picture", P::Top(390, 220, 260));
  Lanes(pic);
  // Shrinks the shared 150 unit ship for this flatter picture, which is 220 high. At 120 units and
  // centred on -20 it covers -80 to 40 of the range from -110 to 110.
  ShipOnLane(pic, 0, -20)->GetGameObject()->GetComponent<RectTransform>()->SetSizeDelta({120, 120});
  // Sits above both stacked buttons: the upper one ends at 56 + 2 * kButton + 28, which leaves 42
  // units below the bar. It starts hidden, and the prompt component holds the reference to it.
  prompt->_loadSlider = Bar(card, "Loading", P::Bottom(56 + 2 * ms::kButton + 70, 36, kDialog.inset), UIStyle::kCyan);
  prompt->_loadSlider.Get()->GetGameObject()->SetActive(false);
  const float bottom = 56;
  const float halfSide = (side.x - 2 * kDialog.inset - 40) / 2;
  // Upright PLAY TUTORIAL stands over NOT NOW. Sideways they share the bottom row in two halves of
  // 574, with PLAY TUTORIAL on the left.
  PrimaryAt(card, "Play",
            Dual(P::Bottom(bottom + ms::kButton + kDialog.rowGap, ms::kButton, kDialog.inset),
                 P{{0, 0}, {0, 0}, {0, 0}, {kDialog.inset, bottom}, {halfSide, ms::kButton}}),
            "PLAY TUTORIAL")
      ->onClick.AddListener<&UIGameSelectionTutorial::OnButtonTutorialClick>(prompt);
  SecondaryAt(card, "Close",
              Dual(P::Bottom(bottom, ms::kButton, kDialog.inset),
                   P{{1, 0}, {1, 0}, {1, 0}, {-kDialog.inset, bottom}, {halfSide, ms::kButton}}),
              "NOT NOW")
      ->onClick.AddListener<&UIGameSelectionTutorial::OnButtonCloseClick>(prompt);
}

// Joins the dialogs to the menu screens once the scene is live (their singletons are only known
// then): the overlay's home button, unless it brings its own, and the keys and pads, which work
// the dialog on top with the focus ring drawn over the dialogs.
class DialogHook final : public Component {
  STARVANE_COMPONENT(DialogHook)

 public:
  Ref<Image> ring;
  Ref<UIRefusal> linkNotice;

  void Start() override {
    // Every singleton used in this method may be null, and the step that needs it is then skipped.
    if (UIMenu* menu = UIMenu::instance) menu->_linkNotice = linkNotice;
    UIMenuOverlay* overlay = UIMenuOverlay::instance;
    UIMenuDialog* dialog = UIMenuDialog::instance;
    // The search for an existing Home child is what prevents a second button on an overlay that
    // already has one.
    if (overlay && dialog && !overlay->GetGameObject()->FindChild("Home"))
      SecondaryButton(overlay->GetGameObject(), "Home", P::At({0.5f, 1}, {0, -20}, {300, 110}), "SETTINGS",
                      ms::kCaption + 4)
          ->onClick.AddListener<&UIMenuDialog::OpenFromHome>(dialog);

    UIMenuNavigation* nav = Engine::Get().FindObjectOfType<UIMenuNavigation>();
    // Without a navigation object there are no layers or ring to connect, so the rest is left out.
    if (!nav) return;
    GameObject* canvas = GetGameObject();
    std::vector<UIMenuNavigation::Layer> dialogs;
    // Top-most first, as they stack: a panel over the prompt over the dialogs.
    for (const auto& [panel, back] : {std::pair{"TutorialSwipe", "TutorialSwipe/Card/OK"},
                                      {"TutorialShield", "TutorialShield/Card/OK"},
                                      {"TutorialPrimary", "TutorialPrimary/Card/OK"},
                                      {"TutorialSecondary", "TutorialSecondary/Card/OK"},
                                      {"TutorialPrompt", "TutorialPrompt/Card/Close"},
                                      {"Promo", "Promo/Card/Close"},
                                      {"Rate", "Rate/Card/Maybe"},
                                      {"Settings", "Settings/Card/Close"}}) {
      UIMenuNavigation::Layer l;
      // Panels and buttons are found by their path under the canvas, such as Rate, then Card, then
      // Maybe. For the rating dialog the back action is therefore MAYBE LATER and not NO, THANKS.
      // A button that is not found leaves back null.
      l.panel = canvas->FindChild(panel);
      const GameObject* b = canvas->FindChild(back);
      l.back = b ? b->GetComponent<Button>() : nullptr;
      dialogs.push_back(l);
    }
    // Put in front of the layers already there, since the list is ordered top-most first and this
    // canvas lies over the menu screens.
    nav->layers.insert(nav->layers.begin(), dialogs.begin(), dialogs.end());
    if (Image* old = nav->ring.Get()) {
      old->GetGameObject()->SetActive(false);
      if (Image* mine = ring.Get()) {
        // The new ring takes over the old one's outline and corners before it replaces it, so the
        // focus looks the same on the menu and on the dialogs.
        mine->SetOutlineColor(old->OutlineColor());
        mine->SetOutlineWidth(old->OutlineWidth());
        mine->SetCornerRadius(old->CornerRadius());
        nav->ring = mine;
      }
    }
  }
};

}  // namespace

// Each entry pairs a code with the dark matter it pays. A new code has to fit
// PromotionalManager::kMaxCodeLength, because the promo field stops typing there, and should keep
// to the characters named in that dialog's hint.
const std::vector<CodeReward>& PromoCodes() {
  static const std::vector<CodeReward> codes = {
      {"STARVANE-LAUNCH", 250},
      {"NEBULA-100", 100},
      {"PILOT_500", 500},
  };
  return codes;
}

// The order matters: services first, because the rating text needs the manager; sprites before the
// pictures that use them by name; accessibility before the settings entry that opens it; and the
// layers that cover others towards the end.
void BuildDialogScreens() {
  const RatingManager& rating = AddServices();
  AddPictureSprites();
  Engine& e = Engine::Get();
  GameObject* canvas = e.CreateObject("DialogCanvas");
  // Over the menu screens, under the fade's blackout.
  canvas->AddComponent<Canvas>()->SetSortOrder(50);
  canvas->AddComponent<OrientationReference>();
  canvas->AddComponent<RectTransform>();

  UIAccessibility* access = BuildAccessibility(canvas);
  BuildSettings(canvas, access);
  BuildPromo(canvas);
  BuildRate(canvas, rating);

  // The tutorial layer darkens everything under the panels and the prompt.
  GameObject* blackout = Element(canvas, "TutorialBlackout", P::Fill());
  blackout->AddComponent<Image>()->SetColor(Rgb(0x000000, 0.82f));
  blackout->SetActive(false);
  auto* tutorial = canvas->AddComponent<UITutorial>();
  tutorial->_blackoutObj = blackout;
  BuildTutorials(canvas);
  BuildPrompt(canvas);

  // Near the bottom, under the intro's privacy button, over every dialog.
  Text* notice =
      Label(canvas, "LinkNotice", P::Bottom(80, 60, kDialog.inset), "", ms::kBody, true, UIStyle::kSecondaryAmmo);
  // The notice lies over the dialogs' bottom edge, so it must let the pointer through to the
  // buttons beneath.
  notice->SetRaycastTarget(false);
  auto* linkNotice = notice->GetGameObject()->AddComponent<UIRefusal>();
  linkNotice->holdSeconds = 3.0f;
  notice->GetGameObject()->SetActive(false);

  // Last, so that it draws over every dialog.
  GameObject* ringObj = Element(canvas, "FocusRing", P::Fill());
  Image* ring = ringObj->AddComponent<Image>();
  // A clear fill leaves only the outline visible. DialogHook copies that outline from the menu's
  // own ring, so none is set here.
  ring->SetColor(vec4(0));
  ring->SetRaycastTarget(false);
  ringObj->SetActive(false);
  auto* hook = canvas->AddComponent<DialogHook>();
  // Set after AddComponent has returned, which is early enough because the hook first reads both
  // fields in Start.
  hook->ring = ring;
  hook->linkNotice = linkNotice;
}

// A canvas of its own for the training run, separate from the dialogs. Its one button is anchored
// and pivoted at the top right corner, so a single placement, 30 units in from both edges, does
// for both orientations.
void BuildTutorialExit() {
  GameObject* canvas = Engine::Get().CreateObject("TutorialCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(20);
  canvas->AddComponent<OrientationReference>();
  canvas->AddComponent<RectTransform>();
  Button* exit = SecondaryButton(canvas, "ExitTutorial", P{{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {300, ms::kSmallButton}},
                                 "EXIT", ms::kBody);
  // The handler component sits on the button's own object, so it lives exactly as long as the
  // button that calls it.
  auto* game = exit->GetGameObject()->AddComponent<UITutorialGame>();
  exit->onClick.AddListener<&UITutorialGame::OnButtonExitTutorial>(game);
}

}  // namespace starvane::content
