/*
 * Builds the menu's object tree in code and wires the controllers to the widgets they drive.
 * BuildMenuScreens makes an inactive holder for templates, then one canvas that carries UIMenu and
 * has the intro, hangar, mode, records and level panels as children, then a second canvas for the
 * blackout. The builders add a controller to a panel, store pointers to texts, bars and images in
 * its fields and bind its click handlers. Navigation is built last because it looks panels and
 * return buttons up by name path, so the names given here are part of the wiring. Where an element
 * takes two placements, the first is for upright screens and the second for sideways ones.
 */
#include "content/MenuScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/IntroScenery.h"
#include "content/Look.h"
#include "content/MenuShipPanels.h"
#include "content/MenuWidgets.h"
#include "content/Showcase.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/services/Links.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UIStyle.h"
#include "progress/RunRecords.h"
#include "ui/UIDailyRun.h"
#include "ui/UIGameSelection.h"
#include "ui/UIGameSelectionLevels.h"
#include "ui/UIHangar.h"
#include "ui/UIIntroMenu.h"
#include "ui/UIMenu.h"
#include "ui/UIMenuNavigation.h"
#include "ui/UIMenuOverlay.h"
#include "ui/UIRecords.h"

namespace starvane::content {
namespace {

namespace ms = menusize;
using P = Placement;

// Screen tuning: where the big pieces sit in each orientation.
struct MenuLayoutTuning {
  // Sizes are in canvas units. The builders derive other positions from them, so a change here
  // also moves what lies below.
  float topBar = 150;       ///< overlay bar height
  float columnWidth = 960;  ///< width of the game and level selection column
  float modeButtonHeight = 300;
  float levelButtonHeight = 150;
  glm::vec2 arrowSize{130, 190};
};
constexpr MenuLayoutTuning kLayout{};

const glm::vec4 kDim = Rgb(0xE8F6FF, 0.7f);  // secondary text
// Nearly opaque, so a covering screen hides what is behind it but for a faint trace.
const glm::vec4 kCover = Rgb(0x070B18, 0.94f);

// Makes a panel that fills its parent. With cover it also gets a dark background image; without it
// the 3D scene behind stays visible, as the intro and the hangar need.
GameObject* Screen(GameObject* parent, const char* name, bool cover) {
  GameObject* go = Element(parent, name, P::Fill());
  if (cover) {
    Image* img = go->AddComponent<Image>();
    img->SetColor(kCover);
  }
  return go;
}

// Intro: title, enter button, privacy link, and the scenery that floats behind them.
void BuildIntro(GameObject* canvas, UIMenu* menu) {
  // The scenery is built apart from the canvas, so the panel does not hold it; the intro
  // controller gets a pointer to it instead.
  GameObject* scenery = BuildIntroScenery();

  GameObject* panel = Screen(canvas, "Intro", false);
  auto* intro = panel->AddComponent<UIIntroMenu>();
  intro->_environmentObj = scenery;
  Label(panel, "Title", P::Top(260, 190), "STARVANE", 160, true, UIStyle::kCyan);
  Label(panel, "Subtitle", P::Top(460, 70), "Fly the Highway. Break the Invaders.", ms::kBody, false, kDim);
  Button* enter = PrimaryButton(panel, "Enter", P::At({0.5f, 0}, {0, 380}, {760, 170}), "ENTER HANGAR", 64);
  enter->onClick.AddListener<&UIIntroMenu::OnButtonClickEnterHangar>(intro);
  Button* privacy = SecondaryButton(panel, "Privacy", P::At({0.5f, 0}, {0, 170}, {460, ms::kSmallButton}),
                                    "Privacy policy", ms::kCaption);
  // This handler belongs to UIMenu, which is given the address in BuildMenuScreens, not to the
  // intro's own controller.
  privacy->onClick.AddListener<&UIMenu::OnButtonClickPrivacy>(menu);
  // A build without the address has no page to open.
  if (links::PrivacyPolicy().empty()) privacy->GetGameObject()->SetActive(false);
}

// Overlay: balance and high score in a bar along the top, arrows between ships, the tap hint.
void BuildOverlay(GameObject* hangar) {
  GameObject* panel = Screen(hangar, "Overlay", false);
  auto* overlay = panel->AddComponent<UIMenuOverlay>();
  GameObject* bar = Element(panel, "TopBar", P::Top(0, kLayout.topBar));
  Image* barImg = bar->AddComponent<Image>();
  barImg->SetColor(UIStyle::kPanelFill);
  Label(bar, "BalanceCaption", P{{0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 10}, {520, 44}}, "DARK MATTER", ms::kCaption, false,
        kDim, TextAlign::MiddleLeft);
  overlay->_txtUICoins = Label(bar, "Balance", P{{0, 0.5f}, {0, 0.5f}, {0, 1}, {40, 10}, {520, 70}}, "0", 60, true,
                               Rgb(0xB58CFF), TextAlign::MiddleLeft);
  Label(bar, "HighScoreCaption", P{{1, 0.5f}, {1, 0.5f}, {1, 0}, {-40, 10}, {520, 44}}, "HIGHWAY BEST", ms::kCaption,
        false, kDim, TextAlign::MiddleRight);
  overlay->_txtUIHighScore = Label(bar, "HighScore", P{{1, 0.5f}, {1, 0.5f}, {1, 1}, {-40, 10}, {520, 70}}, "0", 60,
                                   true, UIStyle::kLightText, TextAlign::MiddleRight);

  const glm::vec2 as = kLayout.arrowSize;
  // Upright, the arrows hang from the top corners; sideways, they stand near the bottom, set in
  // from the edges to leave room for the panels.
  GameObject* left =
      Element(panel, "LeftArrow", P::At({0, 1}, {24, -190}, as), P{{0, 0}, {0, 0}, {0, 0}, {1100, 60}, as});
  GameObject* right =
      Element(panel, "RightArrow", P::At({1, 1}, {-24, -190}, as), P{{1, 0}, {1, 0}, {1, 0}, {-300, 60}, as});
  for (GameObject* arrow : {left, right}) {
    Button* b = SecondaryButton(arrow, "Button", P::Fill(), arrow == left ? "<" : ">", 80);
    if (arrow == left)
      b->onClick.AddListener<&UIMenuOverlay::OnButtonClickLeftArrow>(overlay);
    else
      b->onClick.AddListener<&UIMenuOverlay::OnButtonClickRightArrow>(overlay);
  }
  // The controller gets the outer arrow objects, not the buttons inside them, so hiding one takes
  // its button along.
  overlay->leftArrowObj = left;
  overlay->rightArrowObj = right;
  // Upright: under the slot buttons; sideways: over the ship, between the panels.
  GameObject* hint = Element(panel, "Hint", P::Top(kLayout.topBar + 250, 56, 180),
                             P{{0, 1}, {1, 1}, {0.5f, 1}, {400, -kLayout.topBar - 30}, {-1400, 56}});
  Text* hintText = hint->AddComponent<Text>();
  hintText->SetText("Tap the hangar to browse every upgrade");
  hintText->SetFontSize(ms::kCaption);
  hintText->SetColor(kDim);
  // Sits on the panel and not on the hint, so it keeps running while the hint is switched off and
  // can show it again.
  panel->AddComponent<ShowWhileUnlocked>()->target = hint;
  // Today's daily best and the streak, under the hint, on a dark pill that reads over the ship's dome.
  GameObject* dailyLine = Element(panel, "DailyLine", P::At({0.5f, 1}, {0, -kLayout.topBar - 310}, {720, 56}),
                                  P{{0, 1}, {1, 1}, {0.5f, 1}, {400, -kLayout.topBar - 95}, {-1400, 56}});
  Image* pill = Element(dailyLine, "Pill", P::Fill())->AddComponent<Image>();
  pill->SetColor(Rgb(0x0B1226, 0.8f));
  pill->SetCornerRadius(28);
  // The pill is decoration and must not catch taps meant for the hangar behind it.
  pill->SetRaycastTarget(false);
  GameObject* lineText = Element(dailyLine, "Text", P::Fill());
  auto* line = dailyLine->AddComponent<UIDailyRun>();
  // Marks this UIDailyRun as the hangar's text line; the one made in BuildGameSelection leaves the
  // flag alone and serves the buttons there.
  line->_hangarLine = true;
  line->_info = lineText->AddComponent<Text>();
  line->_info->SetFontSize(ms::kCaption);
  line->_info->SetColor(Rgb(0xFFB347, 0.9f));
}

// The mode drawn in the game's own shapes: five lanes, or a formation over a lone ship.
void ModeGlyph(GameObject* icon, GameControl::GameType type) {
  // Draws one centred piece of the glyph. A corner radius of half the shorter side gives fully
  // round ends: a lane of 8 by 130 gets radius 4.
  auto bit = [&](glm::vec2 pos, glm::vec2 size, const glm::vec4& color) {
    Image* img = Element(icon, "Glyph", P::At({0.5f, 0.5f}, pos, size))->AddComponent<Image>();
    img->SetColor(color);
    img->SetCornerRadius(std::min(size.x, size.y) * 0.5f);
    img->SetRaycastTarget(false);
  };
  if (type == GameControl::GameType::Highway) {
    // Lanes stand at x = -56, -28, 0, 28 and 56; the ship sits on the fourth, below the middle.
    for (int i = -2; i <= 2; ++i) bit({static_cast<float>(i) * 28.0f, 0}, {8, 130}, Rgb(0x27E3F2, 0.55f));
    bit({28, -30}, {26, 40}, UIStyle::kCyan);
  } else {
    // Rows lie at y = 50, 24 and -2, which leaves a gap above the lone ship at -52.
    for (int r = 0; r < 3; ++r)
      for (int c = -2; c <= 2; ++c)
        bit({static_cast<float>(c) * 26.0f, 50.0f - static_cast<float>(r) * 26.0f}, {18, 14}, Rgb(0xFF2FB4));
    bit({0, -52}, {30, 22}, UIStyle::kCyan);
  }
}

// A big mode card: icon on the left, the mode's name and what it is.
Button* ModeButton(GameObject* parent, const char* name, float top, const char* title, const char* blurb,
                   GameControl::GameType type) {
  // Made with an empty label, which is then found by name and restyled, because a card needs its
  // title at the top left instead of centred.
  Button* b = SecondaryButton(parent, name, P::Top(top, kLayout.modeButtonHeight), "", ms::kHeading);
  GameObject* go = b->GetGameObject();
  // Stores on the card which mode it stands for; no click listener is added here.
  go->AddComponent<UIGameSelectionButton>()->_gameType = type;
  GameObject* label = go->FindChild("Label");
  label->GetComponent<RectTransform>()->Stretch(0);
  Text* t = label->GetComponent<Text>();
  t->SetText(title);
  t->SetFontSize(64);
  t->SetAlignment(TextAlign::UpperLeft);
  // The width is the card's less 300 and the centre moves 120 right, so the title starts 270 from
  // the left edge and ends 30 from the right. The icon ends at 220, so the two do not touch. The
  // blurb below uses the same horizontal numbers.
  P at{{0, 0}, {1, 1}, {0.5f, 0.5f}, {120, -40}, {-300, -80}};
  at.ApplyTo(*label->GetComponent<RectTransform>());
  GameObject* iconObj = Element(go, "Icon", P::At({0, 0.5f}, {40, 0}, {180, 180}));
  Image* icon = iconObj->AddComponent<Image>();
  icon->SetColor(Rgb(0x050914, 0.9f));
  icon->SetOutlineColor(UIStyle::kCyan);
  icon->SetOutlineWidth(3);
  icon->SetCornerRadius(24);
  icon->SetRaycastTarget(false);
  ModeGlyph(iconObj, type);
  Label(go, "Blurb", P{{0, 0}, {1, 0}, {0.5f, 0}, {120, 40}, {-300, 110}}, blurb, ms::kCaption, false, kDim,
        TextAlign::UpperLeft);
  return b;
}

// One mode's table: a heading, a line for when there is no run yet and ten rows.
GameObject* RecordsTable(GameObject* parent, const char* name, const char* title, const P& upright, const P& sideways,
                         std::vector<UIRecords::Row>& rows, Ref<Text>& empty) {
  GameObject* table = Element(parent, name, upright, sideways);
  Label(table, "Title", P::Top(0, 70), title, ms::kHeading, true, UIStyle::kCyan, TextAlign::MiddleLeft);
  // Lies in the same place as the first row, so this line and row texts are not meant to show
  // together.
  empty = Label(table, "Empty", P::Top(90, 60), "No runs yet: fly one!", ms::kBody, false, kDim, TextAlign::MiddleLeft);
  for (std::size_t i = 0; i < RunRecords::kKept; ++i) {
    // Rows are 62 apart and 56 high: the first starts at 90, the tenth at 648 and ends at 704.
    const float y = 90 + static_cast<float>(i) * 62;
    UIRecords::Row row;
    row.rank = Label(table, "Rank", P{{0, 1}, {0, 1}, {0, 1}, {0, -y}, {60, 56}}, "", ms::kBody, true, kDim,
                     TextAlign::MiddleLeft);
    row.value = Label(table, "Value", P{{0, 1}, {0, 1}, {0, 1}, {60, -y}, {230, 56}}, "", ms::kBody, true,
                      UIStyle::kLightText, TextAlign::MiddleLeft);
    // This column stretches with the table: it starts at 300 and is 520 narrower than the table,
    // so it ends 220 from the right edge, 10 short of the date. In a table 990 wide it gets 470.
    row.what = Label(table, "What", P{{0, 1}, {1, 1}, {0, 1}, {300, -y}, {-520, 56}}, "", ms::kCaption, false,
                     UIStyle::kLightText, TextAlign::MiddleLeft);
    row.date = Label(table, "Date", P{{1, 1}, {1, 1}, {1, 1}, {0, -y}, {210, 56}}, "", ms::kCaption, false, kDim,
                     TextAlign::MiddleRight);
    // The vector belongs to the caller's UIRecords, so the row order here is the order in which
    // the controller sees them.
    rows.push_back(row);
  }
  return table;
}

// Records: the ten best runs of each mode; one table above the other upright, side by side sideways.
UIRecords* BuildRecords(GameObject* canvas) {
  GameObject* panel = Screen(canvas, "Records", true);
  auto* records = panel->AddComponent<UIRecords>();
  GameObject* col = Element(panel, "Column", P{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {1000, -80}},
                            P{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {2040, -80}});
  Label(col, "Title", P::Top(60, 110), "RECORDS", ms::kTitle, true, UIStyle::kCyan);
  // 710 units: the heading plus ten rows. The 10 has to agree with RunRecords::kKept, which sets
  // how many rows RecordsTable makes.
  const float tableH = 90 + 10 * 62;
  // Upright, this table covers 220 to 930 and the second 970 to 1680. Sideways, two tables of 990
  // at the ends of a column of 2040 leave 60 between them.
  RecordsTable(col, "Highway", "HIGHWAY · DISTANCE", P::Top(220, tableH),
               P{{0, 1}, {0, 1}, {0, 1}, {0, -220}, {990, tableH}}, records->_highway, records->_highwayEmpty);
  RecordsTable(col, "Invaders", "INVADERS · SCORE", P::Top(260 + tableH, tableH),
               P{{1, 1}, {1, 1}, {1, 1}, {0, -220}, {990, tableH}}, records->_invaders, records->_invadersEmpty);
  Button* back =
      SecondaryButton(col, "Return", P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {560, ms::kButton}}, "BACK");
  back->onClick.AddListener<&UIRecords::OnButtonReturn>(records);
  // Hidden once built; the returned controller is the caller's way to reach the screen.
  panel->SetActive(false);
  return records;
}

// Builds the mode screen and, because its buttons lead there, the records screen too. Two
// controllers sit on the same panel: UIGameSelection for the modes and the way back, UIDailyRun
// for the daily run and the records. The column is filled from the top down, with the loading bar
// and the return button fixed to its bottom.
void BuildGameSelection(GameObject* canvas) {
  GameObject* panel = Screen(canvas, "GameSelection", true);
  auto* sel = panel->AddComponent<UIGameSelection>();
  sel->panelRectTransform = panel->GetComponent<RectTransform>();
  GameObject* col = Element(panel, "Column", P{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {kLayout.columnWidth, -80}});
  Label(col, "Title", P::Top(60, 110), "CHOOSE A MODE", ms::kTitle, true, UIStyle::kCyan);
  ModeButton(col, "Highway", 240, "Highway", "Five lanes, endless waves. Reach the level's distance to win.",
             GameControl::GameType::Highway);
  // The first card covers 240 to 540, so with a gap of 40 this one starts at 580 and ends at 880.
  // The daily row follows at 920.
  ModeButton(col, "Invaders", 240 + kLayout.modeButtonHeight + 40, "Invaders",
             "Break the formation before it reaches you. Needs a weapon.", GameControl::GameType::Invaders);
  // The day's run and the records, under the two modes.
  const float dailyTop = 240 + 2 * kLayout.modeButtonHeight + 80;
  auto* daily = panel->AddComponent<UIDailyRun>();
  // The two buttons are 590 and 340 wide, tied to opposite sides of a column of 960, which leaves
  // 30 between them.
  Button* dailyButton = PrimaryButton(col, "Daily", P{{0, 1}, {0, 1}, {0, 1}, {0, -dailyTop}, {590, ms::kButton}},
                                      "DAILY RUN", ms::kHeading);
  dailyButton->onClick.AddListener<&UIDailyRun::OnDailyClick>(daily);
  Button* records = SecondaryButton(col, "Records", P{{1, 1}, {1, 1}, {1, 1}, {0, -dailyTop}, {340, ms::kButton}},
                                    "RECORDS", ms::kHeading);
  records->onClick.AddListener<&UIDailyRun::OnRecordsClick>(daily);
  daily->_info = Label(col, "DailyInfo", P::Top(dailyTop + ms::kButton + 10, 50), "", ms::kCaption, false, kDim);
  // Adds the Records panel to the canvas as a sibling of this one, not as a child, so it does not
  // depend on this panel being shown.
  daily->_records = BuildRecords(canvas);
  // The text starts with alpha 0: its object is active but nothing is seen until the alpha is
  // raised.
  Text* msg = Label(col, "WeaponRequired", P::Top(dailyTop + ms::kButton + 70, 110),
                    "Invaders needs a weapon: fit a primary or secondary weapon to this ship first.", ms::kBody, true,
                    glm::vec4(1, 1, 1, 0));
  sel->_weaponRequiredTextObj = msg->GetGameObject();
  sel->_loadSlider =
      Bar(col, "Loading", P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 230}, {kLayout.columnWidth, 40}}, UIStyle::kCyan);
  // Both controllers share one bar, as a run can be started from this screen in either way.
  daily->_loadSlider = sel->_loadSlider;
  Button* back = SecondaryButton(col, "Return", P::Bottom(40, ms::kButton, 200), "BACK");
  back->onClick.AddListener<&UIGameSelection::OnButtonReturn>(sel);
}

// The two mode icons of the level buttons, drawn once: five lanes with a ship, a formation over a ship.
void AddModeSprites() {
  constexpr int n = 96;
  auto draw = [](const char* name, auto&& shape) {
    // Sprites are found by name, so building the menu again reuses the ones already registered.
    if (SpriteLibrary::Find(name)) return;
    Sprite s;
    s.name = name;
    s.width = s.height = n;
    // Four bytes per pixel, 96 * 96 * 4 = 36864 in all, starting out transparent.
    s.pixels.assign(static_cast<std::size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Passes the pixel's centre in coordinates from -1 to 1 with y up, while rows are stored
        // from the top: pixel (0, 0) becomes about (-0.99, 0.99).
        const glm::vec4 c =
            shape((static_cast<float>(x) + 0.5f) / n * 2 - 1, 1 - (static_cast<float>(y) + 0.5f) / n * 2);
        std::uint8_t* px = &s.pixels[(static_cast<std::size_t>(y) * n + x) * 4];
        // Clamped first, since converting an out-of-range float to a byte is undefined. The
        // fraction is dropped: an alpha of 0.5 is stored as 127.
        for (int k = 0; k < 4; ++k) px[k] = static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255);
      }
    SpriteLibrary::Add(std::move(s));
  };
  const glm::vec4 cyan = UIStyle::kCyan, lane = Rgb(0x27E3F2, 0.5f), magenta = Rgb(0xFF2FB4);
  // Tests a point against a box given by its centre and half sizes, so a half width of 0.14 draws
  // a box 0.28 wide.
  auto box = [](float x, float y, float cx, float cy, float hw, float hh) {
    return std::abs(x - cx) < hw && std::abs(y - cy) < hh;
  };
  draw(kHighwaySprite, [&](float x, float y) {
    // The ship is tested before the lanes because it sits on the lane at x = 0.28 and the first
    // match decides the colour.
    if (box(x, y, 0.28f, -0.35f, 0.14f, 0.22f)) return cyan;
    for (int i = -2; i <= 2; ++i)
      if (box(x, y, static_cast<float>(i) * 0.28f, 0, 0.035f, 0.85f)) return lane;
    return glm::vec4(0);
  });
  draw(kInvadersSprite, [&](float x, float y) {
    if (box(x, y, 0, -0.62f, 0.2f, 0.14f)) return cyan;
    // Row centres are at y = 0.62, 0.28 and -0.06 and columns reach x = -0.68 and 0.68. The ship's
    // top edge is at -0.48, so the shapes do not overlap and the order of the tests does not
    // matter.
    for (int r = 0; r < 3; ++r)
      for (int c = -2; c <= 2; ++c)
        if (box(x, y, static_cast<float>(c) * 0.34f, 0.62f - static_cast<float>(r) * 0.34f, 0.11f, 0.08f))
          return magenta;
    return glm::vec4(0);
  });
}

// Builds the one level button that the level screen uses as its pattern. It hangs under the
// inactive template holder, so it is not shown itself. The icon and the two texts that differ from
// level to level are stored in UIGameSelectionLevelsButton; the captions stay fixed.
GameObject* LevelButtonTemplate(GameObject* holder) {
  GameObject* go =
      Element(holder, "LevelButton", P::At({0.5f, 1}, {0, 0}, {kLayout.columnWidth - 40, kLayout.levelButtonHeight}));
  Image* img = go->AddComponent<Image>();
  Button* b = go->AddComponent<Button>();
  b->SetTargetGraphic(img);
  UIStyle::SecondaryButton(*img, *b);
  auto* lb = go->AddComponent<UIGameSelectionLevelsButton>();
  // These fields hold sprite names, not images; AddModeSprites registers pictures under the same
  // names.
  lb->highwaysImage = kHighwaySprite;
  lb->invadersImage = kInvadersSprite;
  AddModeSprites();
  Image* icon = Element(go, "Icon", P::At({0, 0.5f}, {30, 0}, {100, 100}))->AddComponent<Image>();
  // A white tint leaves the sprite's colours as drawn.
  icon->SetColor(glm::vec4(1));
  icon->SetCornerRadius(16);
  icon->SetRaycastTarget(false);
  lb->icon = icon;
  Label(go, "LevelCaption", P{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {160, 0}, {180, 60}}, "LEVEL", ms::kCaption, false, kDim,
        TextAlign::MiddleLeft);
  lb->levelText = Label(go, "Level", P{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {300, 0}, {160, 90}}, "1", 64, true,
                        UIStyle::kLightText, TextAlign::MiddleLeft);
  // The caption ends 350 from the right edge, just where the score's box of 320 begins, so a long
  // score does not run into it.
  Label(go, "ScoreCaption", P{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-350, 0}, {140, 60}}, "BEST", ms::kCaption, false, kDim,
        TextAlign::MiddleRight);
  lb->scoreText = Label(go, "Score", P{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {320, 90}}, "0", ms::kHeading, true,
                        UIStyle::kCyan, TextAlign::MiddleRight);
  return go;
}

// Builds the level screen: the mode's title, the first-person switch, a scrolling list and a
// loading bar. The list is left empty; the controller gets the content object and the button
// template to fill it with.
void BuildLevelSelection(GameObject* canvas, GameObject* templates) {
  GameObject* panel = Screen(canvas, "LevelSelection", true);
  auto* lvl = panel->AddComponent<UIGameSelectionLevels>();
  GameObject* col = Element(panel, "Column", P{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {kLayout.columnWidth, -80}});
  lvl->titleText = Label(col, "Title", P::Top(60, 110), "Highway", ms::kTitle, true, UIStyle::kCyan);
  Label(col, "FPSCaption", P{{0, 1}, {0, 1}, {0, 1}, {0, -200}, {600, ms::kSmallButton}}, "First-person view",
        ms::kBody, false, UIStyle::kLightText, TextAlign::MiddleLeft);
  Button* fps = PrimaryButton(col, "FPS", P::At({1, 1}, {0, -200}, {320, ms::kSmallButton}), lvl->fpsOn, ms::kBody);
  fps->onClick.AddListener<&UIGameSelectionLevels::OnButtonClickFPSMode>(lvl);
  // The switch's image, label and two colours go to the controller, so it can restyle the button
  // when the mode changes. The button starts with the "on" text and the primary look.
  lvl->fpsButtonColor = fps->GetGameObject()->GetComponent<Image>();
  lvl->fpsTextObj = ButtonLabel(fps);
  lvl->fpsOnColor = UIStyle::kCyan;
  lvl->fpsOffColor = UIStyle::kSecondaryAmmo;

  // The list between the switch and the loading bar.
  const float top = 360, bottom = 300;
  // The list is 660 shorter than the column and its centre lies 30 below the middle, which puts
  // its edges 360 from the top and 300 from the bottom. The loading bar ends at 270, just under
  // it.
  GameObject* list =
      Element(col, "List", P{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (bottom - top) / 2}, {0, -(top + bottom)}});
  Image* listBg = list->AddComponent<Image>();
  listBg->SetColor(Rgb(0x050914, 0.6f));
  listBg->SetCornerRadius(UIStyle::kCornerRadius);
  // One wheel step moves by a button's height of 150, a little less than the 170 from one button
  // to the next.
  list->AddComponent<ScrollList>()->SetWheelStep(kLayout.levelButtonHeight);
  // The height starts at 0 because the layout group sets it from the buttons: three of 150 with
  // two gaps of 20 and the padding give 530.
  GameObject* content = Element(list, "Content", P::Top(0, 0));
  auto* stack = content->AddComponent<VerticalLayoutGroup>();
  stack->SetSpacing(20);
  stack->SetPadding({20, 20, 20, 20});
  stack->SetFitToContent(true);
  lvl->contentTransform = content;
  lvl->uiGameSelectionLevelsButtonObj = LevelButtonTemplate(templates);

  lvl->loadingBar =
      Bar(col, "Loading", P{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 230}, {kLayout.columnWidth, 40}}, UIStyle::kCyan);
  Button* back = SecondaryButton(col, "Return", P::Bottom(40, ms::kButton, 200), "BACK");
  back->onClick.AddListener<&UIGameSelectionLevels::OnButtonClickReturn>(lvl);
}

// Keys and pads: the screen on top takes the focus; its return button is "back".
void BuildNavigation(GameObject* canvas) {
  auto* nav = canvas->AddComponent<UIMenuNavigation>();
  // Gives an empty reference when the path or its button is not found, so a renamed element goes
  // unnoticed here and that screen loses its "back".
  auto back = [&](const char* path) {
    GameObject* go = canvas->FindChild(path);
    return Ref<Button>(go ? go->GetComponent<Button>() : nullptr);
  };
  // Adds one entry for a panel. The scope is a wider object than the panel itself: the hangar's
  // sub-panels name the whole hangar there, while the other screens leave it unset.
  auto layer = [&](const char* panel, const char* backPath, bool ships = false, const char* scope = nullptr) {
    UIMenuNavigation::Layer l;
    l.panel = canvas->FindChild(panel);
    if (scope) l.scope = canvas->FindChild(scope);
    if (backPath) l.back = back(backPath);
    l.arrowsMoveShips = ships;
    nav->layers.push_back(l);
  };
  // Listed from the front to the back: covering screens, then the hangar's sub-panels, then the
  // hangar and the intro. A sub-panel is open while the hangar is too, so it has to come before
  // it. A new screen must be put in at its place in this order.
  layer("LevelSelection", "LevelSelection/Column/Return");
  layer("GameSelection", "GameSelection/Column/Return");
  layer("Records", "Records/Column/Return");
  layer("Hangar/ItemDetail", "Hangar/ItemDetail/Return", true, "Hangar");
  layer("Hangar/ItemList", "Hangar/ItemList/Return", true, "Hangar");
  layer("Hangar/UnlockView", "Hangar/UnlockView/Return", true, "Hangar");
  layer("Hangar/LoadoutView", "Hangar/LoadoutView/Return", true, "Hangar");
  // The hangar and the intro have no return button, so they get no "back".
  layer("Hangar", nullptr, true);
  layer("Intro", nullptr);
  GameObject* ring = Element(canvas, "FocusRing", P::Fill());
  Image* img = ring->AddComponent<Image>();
  // The fill is transparent and just the outline is seen, so the ring frames a button without
  // covering it.
  img->SetColor(glm::vec4(0));
  img->SetOutlineColor(UIStyle::kPrimaryAmmo);
  img->SetOutlineWidth(6);
  // Rounder than a button's corners by 8, to run evenly around them from outside.
  img->SetCornerRadius(UIStyle::kCornerRadius + 8);
  // The ring lies over the focused button and would otherwise take its taps.
  img->SetRaycastTarget(false);
  ring->GetComponent<RectTransform>()->SetIgnoreLayout(true);
  ring->SetActive(false);
  nav->ring = img;
}

}  // namespace

// Entry point: creates both canvases and the template holder and connects the parts handed in,
// such as the click sounds, the ships and the hangar. The order of the calls matters: the holder
// must exist before the ship panels and the level screen put their templates in it, and
// BuildNavigation must follow the builders whose panels it looks up.
void BuildMenuScreens(const MenuScreenParts& parts) {
  Engine& e = Engine::Get();
  // Copies of these are made at run time; they stay inactive themselves.
  GameObject* templates = e.CreateObject("MenuTemplates");
  templates->AddComponent<RectTransform>();
  templates->SetActive(false);

  GameObject* canvas = e.CreateObject("MenuCanvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<OrientationReference>();
  canvas->AddComponent<RectTransform>();
  // The controller first: its first-frame hiding must run before the intro's first-frame check.
  auto* menu = canvas->AddComponent<UIMenu>();
  menu->_buttonClip = parts.click;
  menu->_buttonClipFail = parts.refusal;
  menu->_privacyUrl = links::PrivacyPolicy();

  BuildIntro(canvas, menu);
  GameObject* hangar = Screen(canvas, "Hangar", false);
  auto* h = hangar->AddComponent<UIHangar>();
  // The ships and the hangar are scene objects built by the caller; the controller just gets
  // references to them.
  h->_shipObj = parts.ships;
  h->_hangarObj = parts.hangar;
  BuildShipPanels(hangar, templates);
  BuildOverlay(hangar);
  BuildGameSelection(canvas);
  BuildLevelSelection(canvas, templates);
  BuildNavigation(canvas);

  GameObject* top = e.CreateObject("BlackoutCanvas");
  // A canvas of its own with a high sort order, so the blackout covers the menu whatever is added
  // to the other canvas.
  top->AddComponent<Canvas>()->SetSortOrder(100);
  top->AddComponent<OrientationReference>();
  top->AddComponent<RectTransform>();
  GameObject* black = Element(top, "Blackout", P::Fill());
  Image* img = black->AddComponent<Image>();
  // Starts fully transparent and, below, inactive. UIMenu gets both the image, for its alpha, and
  // the object, to switch it on and off; while inactive it cannot block taps on the menu.
  img->SetColor(glm::vec4(0, 0, 0, 0));
  menu->_blackout = img;
  menu->_blackoutObj = black;
  black->SetActive(false);
}

}  // namespace starvane::content
