#include "content/RunScreens.h"

#include <string>
#include <type_traits>

#include "content/InvadersScene.h"
#include "content/InvadersTuning.h"
#include "content/MenuWidgets.h"
#include "content/Sounds.h"
#include "flow/GameControl.h"
#include "input/KeyBindings.h"
#include "levels/RunAssists.h"
#include "levels/RunRecorder.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UIStyle.h"
#include "platform/ui/UISystem.h"
#include "progress/Accessibility.h"
#include "ui/RunMoments.h"
#include "ui/UI.h"
#include "ui/UIBossBar.h"
#include "ui/UIDeadGUI.h"
#include "ui/UIHaptics.h"
#include "ui/UIHitFlash.h"
#include "ui/UIPause.h"
#include "ui/UIPlayGUI.h"
#include "ui/UISoundCues.h"
#include "ui/UITouchButtons.h"
#include "ui/UITutorialHints.h"
#include "ui/UIWonGUI.h"

namespace starvane::content {
namespace {

// Colours beyond the shared style: dark matter is violet like its pick-up; enemy warnings, the boss
// and the death are magenta and red like the enemy side.
constexpr glm::vec4 kDarkMatter = Rgb(0xB57BFF);
constexpr glm::vec4 kEnemy = Rgb(0xFF3FA4);
constexpr glm::vec4 kDeath = Rgb(0xFF4F7A);
constexpr glm::vec4 kHit = Rgb(0xFF2E4D);
constexpr glm::vec4 kCaption = Rgb(0x27E3F2, 0.85f);
constexpr glm::vec4 kBarBack = Rgb(0x050914, 0.9f);
constexpr glm::vec4 kDim = Rgb(0x02040A, 0.5f);
// The ghost: pale and cool, apart from the player's cyan and the enemies' magenta.
constexpr glm::vec4 kGhost = Rgb(0xC9DCFF);

// Sizes in canvas units (1080 across a phone held upright, 1080 high in a landscape window).
constexpr float kMargin = 48;
constexpr float kBigNumber = 96;
constexpr float kCaptionSize = 34;

GameObject* Element(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  GameObject* go = Engine::Get().CreateObject(name, &parent->GetTransform());
  go->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return go;
}

GameObject* FullScreen(const char* name, GameObject* parent) {
  GameObject* go = Engine::Get().CreateObject(name, &parent->GetTransform());
  go->AddComponent<RectTransform>()->Stretch();
  return go;
}

Text* AddText(GameObject* go, const char* text, float size, bool bold, glm::vec4 color, TextAlign align) {
  Text* t = go->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetBold(bold);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

Text* Label(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const char* text,
            float fontSize, bool bold, glm::vec4 color, TextAlign align) {
  return AddText(Element(name, parent, anchor, pos, size), text, fontSize, bold, color, align);
}

Slider* Bar(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 fill,
            glm::vec4 outline) {
  GameObject* go = Element(name, parent, anchor, pos, size);
  Image* back = go->AddComponent<Image>();
  back->SetColor(kBarBack);
  back->SetCornerRadius(size.y / 2);
  back->SetOutlineColor(outline);
  back->SetOutlineWidth(2);
  back->SetRaycastTarget(false);
  Slider* s = go->AddComponent<Slider>();
  s->SetTargetGraphic(back);
  s->SetFillColor(fill);
  s->SetFillInset(5);
  s->SetFillCornerRadius(size.y / 2 - 5);
  return s;
}

// One cell of the HUD's bar grid: the bar at the bottom of the cell with its caption above it as
// the bar's child, so both show and hide with the bar's object while the cell keeps its place.
Slider* CaptionedBar(const char* name, const char* caption, GameObject* grid, glm::vec4 fill) {
  constexpr glm::vec2 kBar{330, 34};
  GameObject* cell = Engine::Get().CreateObject(name, &grid->GetTransform());
  cell->AddComponent<RectTransform>();
  Slider* s = Bar("Bar", cell, {0, 0}, {0, 0}, kBar, fill, Rgb(0x27E3F2, 0.3f));
  // The bar spans its cell, whatever the grid makes of it.
  RectTransform* rt = s->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 0});
  rt->SetSizeDelta({0, kBar.y});
  Label("Caption", s->GetGameObject(), {0, 1}, {4, 42}, {kBar.x, 34}, caption, 28, true, UIStyle::kLightText,
        TextAlign::MiddleLeft);
  return s;
}

// One place on an upright screen, another on a wide one: anchor (the pivot too), offset, size.
struct Spot {
  glm::vec2 anchor, position, size;
};
void Orient(GameObject* go, Spot portrait, Spot landscape) {
  auto* place = go->AddComponent<AspectPlacement>();
  place->portrait = Placement::At(portrait.anchor, portrait.position, portrait.size);
  place->landscape = Placement::At(landscape.anchor, landscape.position, landscape.size);
}

Button* MakeButton(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   const char* text, bool primary, Image** imageOut = nullptr) {
  const Placement at = Placement::At(anchor, pos, size);
  Button* b = primary ? PrimaryButton(parent, name, at, text, 50) : SecondaryButton(parent, name, at, text, 50);
  if (imageOut) *imageOut = b->GetComponent<Image>();
  return b;
}

Image* PanelAt(GameObject* go) {
  Image* img = go->AddComponent<Image>();
  UIStyle::Panel(*img);
  return img;
}

// Three nested red frames of falling strength: a soft glow at the screen's edges. Each frame is
// four strips along the edges (the sides between the top and the bottom, so that no corner is
// covered twice): only the pixels of the glow are drawn, not the whole screen three times.
void BuildHitFlash(GameObject* hud, UIHitFlash* flash) {
  GameObject* frame = FullScreen("HitFlash", hud);
  CanvasGroup* group = frame->AddComponent<CanvasGroup>();
  group->SetBlocksRaycasts(false);
  struct Ring {
    float width, alpha;
  };
  for (const Ring r : {Ring{64, 0.22f}, Ring{34, 0.32f}, Ring{12, 0.55f}}) {
    const float w = r.width;
    const Placement strips[] = {
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, w}},       // top
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, w}},       // bottom
        {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {w, -2 * w}},  // left
        {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {w, -2 * w}},  // right
    };
    for (const Placement& at : strips) {
      GameObject* go = Engine::Get().CreateObject("Edge", &frame->GetTransform());
      at.ApplyTo(*go->AddComponent<RectTransform>());
      Image* img = go->AddComponent<Image>();
      img->SetColor(glm::vec4(glm::vec3(kHit), r.alpha));
      img->SetRaycastTarget(false);
    }
  }
  flash->_flash = group;
  frame->SetActive(false);
}

void BuildBossBar(GameObject* hud, UIBossBar* boss) {
  GameObject* panel = Element("BossBar", hud, {0.5f, 1}, {0, -300}, {760, 86});
  Orient(panel, {{0.5f, 1}, {0, -300}, {760, 86}}, {{0.5f, 1}, {0, -44}, {760, 86}});
  Label("Caption", panel, {0, 1}, {4, 0}, {400, 40}, "BOSS", 32, true, kEnemy, TextAlign::MiddleLeft);
  boss->_healthBar = Bar("Health", panel, {0.5f, 0}, {0, 0}, {760, 38}, Rgb(0xFF3F6E), Rgb(0xFF3FA4, 0.6f));
  boss->_panel = panel;
  panel->SetActive(false);
}

// The pause button: a thumb-sized square (144 units, about 10 mm on a phone held upright) at the
// top right, under the share of the level where that is shown.
struct PauseButtonLook {
  float size = 144;
  float belowWarp = -200;  ///< top edge under "TO WARP"
  float barWidth = 18;
  float barHeight = 60;
  float barGap = 20;
};
constexpr PauseButtonLook kPause{};

void BuildPauseButton(GameObject* hud, UIPlayGUI* gui, bool underWarp) {
  const float top = underWarp ? kPause.belowWarp : -40.0f;
  Button* pause = MakeButton("Pause", hud, {1, 1}, {-kMargin, top}, glm::vec2(kPause.size), "", false);
  pause->onClick.AddListener<&UIPlayGUI::OnButtonPause>(gui);
  for (const float x : {-1.0f, 1.0f}) {
    Image* bar = Element("Bar", pause->GetGameObject(), {0.5f, 0.5f}, {x * (kPause.barGap + kPause.barWidth) / 2, 0},
                         {kPause.barWidth, kPause.barHeight})
                     ->AddComponent<Image>();
    bar->SetColor(UIStyle::kCyan);
    bar->SetCornerRadius(4);
    bar->SetRaycastTarget(false);
  }
}

// The on-screen buttons of the accessibility option, above the bars upright and along the bottom
// in a window, thumb-sized; mirrored for the left-handed layout. Built only when the option is on.
struct TouchButtonsTuning {
  float button = 160;  ///< canvas units: about 10 mm on a phone held upright
  float fire = 200;    ///< the fire button, the one pressed most
  float gap = 20;
  float uprightBottom = 290;  ///< above the bars
  float text = 28;
};
constexpr TouchButtonsTuning kTouch{};

void BuildTouchButtons(GameObject* hud) {
  if (!Accessibility::TouchButtons()) return;
  const bool lefty = Accessibility::LeftHanded();
  const float b = kTouch.button, g = kTouch.gap, fireW = kTouch.fire;
  auto* buttons = hud->AddComponent<UITouchButtons>();
  // A group at the screen's left or right edge.
  auto group = [&](const char* name, float width, bool atLeft) {
    GameObject* go = Element(name, hud, {atLeft ? 0.0f : 1.0f, 0}, {0, 0}, {width, b});
    const glm::vec2 anchor{atLeft ? 0.0f : 1.0f, 0};
    const float x = atLeft ? kMargin : -kMargin;
    Orient(go, {anchor, {x, kTouch.uprightBottom}, {width, b}}, {anchor, {x, 36}, {width, b}});
    return go;
  };
  GameObject* steer = group("TouchSteer", 2 * b + g, !lefty);
  GameObject* weapons = group("TouchWeapons", fireW + 2 * (b + g), lefty);
  auto button = [&](GameObject* parent, const char* name, const char* text, float x, float width, bool primary) {
    const Placement at = Placement::At({0, 0}, {x, 0}, {width, b});
    return primary ? PrimaryButton(parent, name, at, text, kTouch.text)
                   : SecondaryButton(parent, name, at, text, kTouch.text);
  };
  button(steer, "TouchLeft", "\u25C0", 0, b, false)->onClick.AddListener<&UITouchButtons::OnLeft>(buttons);
  button(steer, "TouchRight", "\u25B6", b + g, b, false)->onClick.AddListener<&UITouchButtons::OnRight>(buttons);
  // Fire on the weapons' outer edge, where the thumb rests.
  const float fireX = lefty ? 0 : 2 * (b + g);
  const float secondaryX = lefty ? fireW + g : b + g;
  const float shieldX = lefty ? fireW + g + b + g : 0;
  button(weapons, "TouchFire", "FIRE", fireX, fireW, true)->onClick.AddListener<&UITouchButtons::OnFire>(buttons);
  button(weapons, "TouchSecondary", "SPECIAL", secondaryX, b, false)
      ->onClick.AddListener<&UITouchButtons::OnSecondary>(buttons);
  button(weapons, "TouchShield", "SHIELD", shieldX, b, false)->onClick.AddListener<&UITouchButtons::OnShield>(buttons);
}

// Returns the ghost's gap line of a Highway run (null in the other kinds).
Text* BuildHud(GameObject* canvas, RunUIKind kind) {
  GameObject* hud = FullScreen("HUD", canvas);
  UIPlayGUI* gui = hud->AddComponent<UIPlayGUI>();
  gui->_bannerClip = Sounds().warning;
  BuildHitFlash(hud, hud->AddComponent<UIHitFlash>());
  // On the canvas, which stays up when the HUD gives way to the end screens.
  canvas->AddComponent<UIHaptics>();
  BuildBossBar(hud, hud->AddComponent<UIBossBar>());

  // Top left: distance (or score) and the run's dark matter.
  const bool target = kind == RunUIKind::Highway;
  // An Invaders score stays within four digits; its narrower box keeps the field's corner free.
  const float numberWidth = kind == RunUIKind::Invaders ? 420.0f : 600.0f;
  if (kind != RunUIKind::Tutorial) {
    gui->_distance = Label("Distance", hud, {0, 1}, {kMargin, -32}, {numberWidth, 112}, "0 m", kBigNumber, true,
                           UIStyle::kLightText, TextAlign::UpperLeft);
    Label("DistanceCaption", hud, {0, 1}, {kMargin + 4, -140}, {420, 44}, target ? "DISTANCE" : "SCORE", kCaptionSize,
          false, kCaption, TextAlign::UpperLeft);
  }
  const float dmY = kind == RunUIKind::Tutorial ? -36.0f : -192.0f;
  gui->_consumable = Label("DarkMatter", hud, {0, 1}, {kMargin, dmY}, {numberWidth, 84}, "0 dm", 68, true, kDarkMatter,
                           TextAlign::UpperLeft);

  // Top right: the share of the level done.
  if (target) {
    gui->warpPercentage = Label("Warp", hud, {1, 1}, {-kMargin, -32}, {380, 112}, "0%", kBigNumber, true,
                                UIStyle::kLightText, TextAlign::UpperRight);
    Label("WarpCaption", hud, {1, 1}, {-kMargin - 4, -140}, {380, 44}, "TO WARP", kCaptionSize, false, kCaption,
          TextAlign::UpperRight);
  }
  Text* ghost = nullptr;
  if (target)
    ghost = Label("GhostGap", hud, {0, 1}, {kMargin + 4, -290}, {760, 56}, "", kCaptionSize, true, kGhost,
                  TextAlign::UpperLeft);
  // The tutorial cannot be paused: it has its own exit button instead.
  if (kind != RunUIKind::Tutorial) BuildPauseButton(hud, gui, target);
  BuildTouchButtons(hud);

  // The message line: a banner in the enemy's colours (it only ever warns of enemies).
  GameObject* message = Element("Message", hud, {0.5f, 1}, {0, -420}, {920, 124});
  Orient(message, {{0.5f, 1}, {0, -420}, {920, 124}}, {{0.5f, 1}, {0, -262}, {920, 124}});
  Image* banner = message->AddComponent<Image>();
  banner->SetColor(Rgb(0x1A0614, 0.82f));
  banner->SetOutlineColor(kEnemy);
  banner->SetOutlineWidth(3);
  banner->SetCornerRadius(UIStyle::kCornerRadius);
  banner->SetRaycastTarget(false);
  gui->_gameMessageText = AddText(message, "", 58, true, Rgb(0xFFD6EC), TextAlign::MiddleCenter);
  message->SetActive(false);

  if (kind == RunUIKind::Invaders) {
    // Above the countdown, which runs at the same time.
    // Clear of the formation: between the score and the pause button on a phone held upright, in
    // the column between the score and the bars in a landscape window.
    const glm::vec2 upright(-kMargin - kPause.size - 24, -40);
    GameObject* level = Element("LevelBanner", hud, {1, 1}, upright, {560, 150});
    Orient(level, {{1, 1}, upright, {560, 150}}, {{0, 1}, {kMargin, -440}, {500, 140}});
    gui->_levelTextObj = level;
    gui->_levelText = Label("Level", level, {0.5f, 0.5f}, {0, 0}, {560, 150}, "LEVEL 1", 100, true,
                            glm::vec4(1, 1, 1, 0), TextAlign::MiddleCenter);
    level->SetActive(false);
  }

  // Captions for the warning sounds that show nothing else: under the numbers at the top left,
  // clear of the lanes, the message line, the bars and the touch buttons at either shape.
  GameObject* cueObj = Element("SoundCue", hud, {0, 1}, {kMargin, -360}, {600, 64});
  auto* cues = hud->AddComponent<UISoundCues>();
  cues->_cue = AddText(cueObj, "", 48, true, UIStyle::kLightText, TextAlign::MiddleLeft);
  cues->_cue->SetRaycastTarget(false);
  cues->_primaryColor = UIStyle::kPrimaryAmmo;
  cues->_secondaryColor = UIStyle::kSecondaryAmmo;
  cues->_shieldColor = UIStyle::kShield;
  cueObj->SetActive(false);

  // Defence above weapons: two rows under the ship on a phone, one column beside it in a window.
  GameObject* bars = Element("Bars", hud, {0.5f, 0}, {0, 36}, {760, 226});
  // In a window the grid sits at the top between the numbers, in the sky above the horizon: the
  // chase camera keeps the ship in the middle, so the lanes can reach either side of the screen.
  // The Invaders formation fills the top instead, and its field is framed beside a column at the
  // left: the grid stands there, one bar under the other.
  const Spot windowBars =
      kind == RunUIKind::Invaders ? Spot{{0, 0}, {kMargin, 36}, {380, 422}} : Spot{{0.5f, 1}, {0, -18}, {730, 222}};
  Orient(bars, {{0.5f, 0}, {0, 36}, {760, 226}}, windowBars);
  Image* back = bars->AddComponent<Image>();
  UIStyle::Panel(*back);
  back->SetColor(Rgb(0x0B1226, 0.55f));
  back->SetOutlineColor(Rgb(0x27E3F2, 0.35f));
  back->SetRaycastTarget(false);
  auto* grid = bars->AddComponent<GridLayoutGroup>();
  grid->SetCellSize({330, 80});
  grid->SetSpacing({30, 14});
  grid->SetPadding({20, 20, 24, 24});
  gui->_healthSlider = CaptionedBar("Hull", "HULL", bars, UIStyle::kHealth);
  gui->_healthSlider->SetValueWithoutNotify(1);
  gui->_shieldSlider = CaptionedBar("Shield", "SHIELD", bars, UIStyle::kShield);
  gui->_shieldSlider->GetGameObject()->SetActive(false);
  gui->_standardAmmoSlider = CaptionedBar("Primary", "PRIMARY", bars, UIStyle::kPrimaryAmmo);
  gui->_specialAmmoSlider = CaptionedBar("Secondary", "SECONDARY", bars, UIStyle::kSecondaryAmmo);
  return ghost;
}

// Records every run's result and, on the Highway, records and shows the ghost; applies the
// game-speed assist.
void BuildRunRecorder(Text* ghostLabel) {
  GameObject* obj = Engine::Get().CreateObject("RunRecorder");
  obj->AddComponent<RunAssists>();
  auto* recorder = obj->AddComponent<RunRecorder>();
  recorder->_ghostLabel = ghostLabel;
  // A see-through glow of the ship's shape: readable on every sky, never mistaken for a solid ship.
  recorder->_ghostMaterial = Material::Glow(glm::vec3(kGhost) * 0.42f, BlendMode::Additive);
}

// The dim full-screen backdrop of a screen with its panel in the middle. The panel stacks its
// parts and fits its height to those on show, so a hidden offer or button leaves no gap.
GameObject* ScreenPanel(const char* name, GameObject* canvas, float width, float spacing, GameObject** rootOut) {
  GameObject* root = FullScreen(name, canvas);
  root->AddComponent<Image>()->SetColor(kDim);
  GameObject* panel = Element("Panel", root, {0.5f, 0.5f}, {0, 0}, {width, 600});
  PanelAt(panel);
  auto* stack = panel->AddComponent<VerticalLayoutGroup>();
  stack->SetPadding({40, 40, 52, 56});
  stack->SetSpacing(spacing);
  stack->SetExpandWidth(false);
  stack->SetChildAlignment(TextAlign::UpperCenter);
  stack->SetFitToContent(true);
  *rootOut = root;
  return panel;
}

// Stacked parts take their place from the panel's layout: only their size counts.
Text* Line(const char* name, GameObject* panel, glm::vec2 size, const char* text, float fontSize, bool bold,
           glm::vec4 color, TextAlign align = TextAlign::MiddleCenter) {
  return Label(name, panel, {0.5f, 1}, {0, 0}, size, text, fontSize, bold, color, align);
}

void Gap(GameObject* panel, float height) { Element("Gap", panel, {0.5f, 1}, {0, 0}, {10, height}); }

// The parts the death and victory screens share; returns the button row.
// The death screen adds what ended the run under the title and the best result under this one.
template <class Screen>
GameObject* FillEndScreen(Screen* screen, GameObject* panel, const char* title, glm::vec4 titleColor,
                          const char* resultCaption) {
  constexpr bool causeAndBest = std::is_same_v<Screen, UIDeadGUI>;
  Line("Title", panel, {800, 110}, title, 80, true, titleColor);
  if constexpr (causeAndBest) screen->_causeText = Line("Cause", panel, {800, 52}, "", 36, false, Rgb(0xFFC2D4));
  Gap(panel, 12);
  screen->_resultCaption = Line("ResultCaption", panel, {800, 44}, resultCaption, 36, false, kCaption);
  screen->_distanceScore = Line("Result", panel, {800, 130}, "0", 120, true, UIStyle::kLightText);
  if constexpr (causeAndBest) screen->_bestText = Line("Best", panel, {800, 48}, "", 36, true, UIStyle::kCyan);
  Gap(panel, 8);
  Line("DarkMatterCaption", panel, {800, 44}, "DARK MATTER", 36, false, kCaption);
  screen->_darkMatterCollected = Line("DarkMatter", panel, {800, 124}, "0", 50, true, kDarkMatter);

  // The video offer; shown only when an advert provider listens.
  Gap(panel, 12);
  screen->_watchVideoTextObj =
      Line("WatchCaption", panel, {800, 44}, "Watch a video for a bonus", 34, false, UIStyle::kLightText)
          ->GetGameObject();
  Button* watch = MakeButton("WatchVideo", panel, {0.5f, 1}, {0, 0}, {560, 96}, "WATCH VIDEO", false);
  watch->onClick.template AddListener<&Screen::OnButtonWatchAd>(screen);
  screen->_watchAdsButton = watch->GetGameObject();
  GameObject* outcome = Element("Outcome", panel, {0.5f, 1}, {0, 0}, {800, 96});
  Image* box = outcome->AddComponent<Image>();
  box->SetColor(Rgb(0x0B1226, 0.9f));
  box->SetOutlineColor(Rgb(0x27E3F2, 0.5f));
  box->SetOutlineWidth(2);
  box->SetCornerRadius(16);
  GameObject* outcomeLabel = FullScreen("Label", outcome);
  screen->_watchAdsOutcomeText = AddText(outcomeLabel, "", 36, false, UIStyle::kLightText, TextAlign::MiddleCenter);
  screen->_watchAdsOutcomeObj = outcome;
  outcome->SetActive(false);

  Gap(panel, 24);
  GameObject* row = Element("Buttons", panel, {0.5f, 1}, {0, 0}, {800, 124});
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(40);
  layout->SetChildAlignment(TextAlign::MiddleCenter);
  layout->SetExpandHeight(true);
  return row;
}

// A menu button leads nowhere in a build without the menu scene: it is shown only with one.
bool HasMenuScene() {
  const GameControl* gc = GameControl::_instance;
  return Engine::Get().HasScene(gc ? gc->_menuSceneName : std::string("Hangar"));
}

template <class Screen>
void AddMenuButton(Screen* screen, GameObject* row) {
  Button* menu = MakeButton("Menu", row, {0.5f, 0.5f}, {0, 0}, {380, 124}, "MENU", false);
  menu->onClick.template AddListener<&Screen::OnButtonMainMenu>(screen);
  menu->GetGameObject()->SetActive(HasMenuScene());
}

void BuildDeadScreen(GameObject* canvas, RunUIKind kind) {
  GameObject* root = nullptr;
  GameObject* panel = ScreenPanel("DeadScreen", canvas, 880, 0, &root);
  UIDeadGUI* dead = root->AddComponent<UIDeadGUI>();
  GameObject* row =
      FillEndScreen(dead, panel, "SHIP DESTROYED", kDeath, kind == RunUIKind::Invaders ? "SCORE" : "DISTANCE");

  Button* retry = MakeButton("Retry", row, {0.5f, 0.5f}, {0, 0}, {380, 124}, "RETRY", true);
  retry->onClick.AddListener<&UIDeadGUI::OnButtonRestart>(dead);
  dead->_defaultButton = retry;
  AddMenuButton(dead, row);
}

void BuildWonScreen(GameObject* canvas) {
  GameObject* root = nullptr;
  GameObject* panel = ScreenPanel("WonScreen", canvas, 880, 0, &root);
  root->GetComponent<Image>()->SetColor(Rgb(0x02040A, 0.3f));
  UIWonGUI* won = root->AddComponent<UIWonGUI>();
  GameObject* row = FillEndScreen(won, panel, "LEVEL COMPLETE", UIStyle::kCyan, "LEVEL SCORE");
  Button* next = MakeButton("Next", row, {0.5f, 0.5f}, {0, 0}, {380, 124}, "NEXT LEVEL", true);
  next->onClick.AddListener<&UIWonGUI::OnButtonRestart>(won);
  won->_defaultButton = next;
  AddMenuButton(won, row);
}

void BuildPauseScreen(GameObject* canvas) {
  GameObject* root = nullptr;
  GameObject* panel = ScreenPanel("PauseScreen", canvas, 760, 28, &root);
  UIPause* pause = root->AddComponent<UIPause>();
  pause->_buttonClip = Sounds().buttonClick;
  pause->_muteColor = Rgb(0x0B1226, 0.4f);
  pause->_unmuteColor = Rgb(0xFF9A2E, 0.4f);
  Line("Title", panel, {700, 120}, "PAUSED", 100, true, UIStyle::kCyan);
  Gap(panel, 4);
  Button* resume = MakeButton("Resume", panel, {0.5f, 1}, {0, 0}, {580, 124}, "RESUME", true);
  resume->onClick.AddListener<&UIPause::OnButtonClickPause>(pause);
  Image* muteImage = nullptr;
  Button* mute = MakeButton("Mute", panel, {0.5f, 1}, {0, 0}, {580, 124}, "MUTE", false, &muteImage);
  mute->onClick.AddListener<&UIPause::OnMuteButtonClick>(pause);
  muteImage->SetColor(pause->_muteColor);
  pause->_audioButtonImage = muteImage;
  pause->_audioButtonText = mute->GetGameObject()->GetComponentInChildren<Text>(true);
  Button* menu = MakeButton("Menu", panel, {0.5f, 1}, {0, 0}, {580, 124}, "MENU", false);
  menu->onClick.AddListener<&UIPause::OnButtonMainMenu>(pause);
  menu->GetGameObject()->SetActive(HasMenuScene());
}

// The tutorial's gesture hint: a box above the ship with a hand that does the gesture.
void BuildTutorialHints(GameObject* hud) {
  UITutorialHints* hints = hud->AddComponent<UITutorialHints>();
  GameObject* panel = Element("TutorialHint", hud, {0.5f, 0.5f}, {0, 300}, {940, 340});
  Orient(panel, {{0.5f, 0.5f}, {0, 300}, {940, 340}}, {{0.5f, 0.5f}, {0, 190}, {940, 320}});
  Image* box = PanelAt(panel);
  box->SetColor(Rgb(0x0B1226, 0.72f));
  box->SetRaycastTarget(false);
  GameObject* track = Element("Track", panel, {0.5f, 1}, {0, -18}, {400, 170});
  GameObject* hand = Element("Hand", track, {0.5f, 0.5f}, {0, 0}, {170, 170});
  hints->_hand = hand->GetComponent<RectTransform>();
  hints->_handGlyph = AddText(hand, "", 210, false, UIStyle::kLightText, TextAlign::MiddleCenter);
  hints->_caption =
      Label("Caption", panel, {0.5f, 0}, {0, 74}, {900, 64}, "", 52, true, UIStyle::kCyan, TextAlign::MiddleCenter);
  hints->_keys = Label("Keys", panel, {0.5f, 0}, {0, 24}, {900, 46}, "", 34, false, kCaption, TextAlign::MiddleCenter);
  hints->_panel = panel;
  panel->SetActive(false);
}

// A key as the controls card writes it: arrows as arrows.
std::string KeyText(KeyBindings::Action a) {
  switch (const Key k = KeyBindings::Get(a)) {
    case Key::LeftArrow:
      return "\u2190";
    case Key::RightArrow:
      return "\u2192";
    case Key::UpArrow:
      return "\u2191";
    case Key::DownArrow:
      return "\u2193";
    default:
      return std::string(KeyName(k));
  }
}

// The controls of a mode, under the first countdown of a player's first run in it.
void BuildControlsCard(GameObject* canvas, RunUIKind kind) {
  UIControlsCard* controls = canvas->AddComponent<UIControlsCard>();
  // Highway: upright above the countdown, in the sky; in a window beside it on the left, over lanes
  // that stay empty until "GO" (the bars hold the top). Invaders: under the countdown, over the
  // blockades, since the formation fills the sky.
  const bool invaders = kind == RunUIKind::Invaders;
  GameObject* card = Element("ControlsCard", canvas, {0.5f, 0.5f}, {0, 420}, {900, 330});
  if (invaders)
    Orient(card, {{0.5f, 0}, {0, 300}, {900, 330}}, {{0.5f, 0}, {0, 40}, {900, 330}});
  else
    Orient(card, {{0.5f, 0.5f}, {0, 420}, {900, 330}}, {{0, 0.5f}, {kMargin, -60}, {680, 330}});
  Image* box = PanelAt(card);
  box->SetColor(Rgb(0x0B1226, 0.78f));
  box->SetRaycastTarget(false);
  auto* stack = card->AddComponent<VerticalLayoutGroup>();
  stack->SetPadding({30, 30, 18, 18});
  stack->SetSpacing(2);
  stack->SetChildAlignment(TextAlign::UpperCenter);
  Label("Title", card, {0.5f, 1}, {0, 0}, {620, 52}, "CONTROLS", 40, true, UIStyle::kCyan, TextAlign::MiddleCenter);
  // The keys as the player has set them.
  using A = KeyBindings::Action;
  const std::string keys = "  (" + KeyText(A::Left) + " " + KeyText(A::Right) + ")";
  const std::string rows[] = {
      std::string(invaders ? "\u25C0 \u25B6  Hold or swipe to steer" : "\u25C0 \u25B6  Swipe to change lane") + keys,
      "\u261D  Tap to fire  (" + KeyText(A::Fire) + ")",
      "\u25B2  Swipe up: special weapon  (" + KeyText(A::Secondary) + ")",
      "\u25BC  Swipe down: shield  (" + KeyText(A::Shield) + ")"};
  for (const std::string& row : rows)
    Label("Row", card, {0.5f, 1}, {0, 0}, {620, 54}, row.c_str(), 36, false, UIStyle::kLightText,
          TextAlign::MiddleCenter);
  controls->_card = card;
  controls->_prefKey = invaders ? "ControlsSeenInvaders" : "ControlsSeenLanes";
  card->SetActive(false);
}

// The death beat's flash over the whole run view, under the end screens.
void BuildMoments(GameObject* canvas) {
  GameObject* flash = FullScreen("MomentFlash", canvas);
  Image* img = flash->AddComponent<Image>();
  img->SetColor(glm::vec4(1, 1, 1, 0));
  img->SetRaycastTarget(false);
  flash->SetActive(false);
  RunMoments* moments = Engine::Get().CreateObject("Moments")->AddComponent<RunMoments>();
  moments->_flash = img;
  moments->_deathSting = Sounds().deathSting;
  moments->_winSting = Sounds().winSting;
}

}  // namespace

void BuildRunUI(RunUIKind kind) {
  Engine& e = Engine::Get();
  GameObject* canvas = e.CreateObject("RunCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(10);
  canvas->AddComponent<RectTransform>();
  // Texts keep their size in pixels whichever way the screen is held: 1080 units across a phone
  // held upright, 1080 high in a landscape window.
  canvas->AddComponent<OrientationReference>()->landscape = glm::vec2(1920, 1080);

  Text* ghostLabel = BuildHud(canvas, kind);
  if (kind != RunUIKind::Tutorial) BuildRunRecorder(ghostLabel);
  BuildMoments(canvas);
  if (kind == RunUIKind::Tutorial)
    BuildTutorialHints(canvas->GetTransform().Find("HUD")->GetGameObject());
  else
    BuildControlsCard(canvas, kind);
  GameObject* countdown = Element("Countdown", canvas, {0.5f, 0.5f}, {0, 0}, {900, 380});
  Text* timer = nullptr;
  if (kind == RunUIKind::Invaders) {
    // In the open gap between the blockades and the formation, wherever the camera puts it.
    // The box holds the digits' height: the gap is narrow in a landscape window.
    countdown->GetComponent<RectTransform>()->SetSizeDelta({400, 110});
    countdown->AddComponent<FieldAnchor>()->point = tuning::invaders::kCountdownPoint;
    timer = AddText(countdown, "3", 140, true, UIStyle::kCyan, TextAlign::MiddleCenter);
  } else {
    Orient(countdown, {{0.5f, 0.5f}, {0, 0}, {900, 380}}, {{0.5f, 0.5f}, {0, -40}, {900, 380}});
    timer = AddText(countdown, "3", 320, true, UIStyle::kCyan, TextAlign::MiddleCenter);
  }
  countdown->SetActive(false);
  if (kind != RunUIKind::Tutorial) {
    BuildDeadScreen(canvas, kind);
    BuildWonScreen(canvas);
    BuildPauseScreen(canvas);
  }
  // Last: its creation step shows the screens above, which must exist by then.
  UI* root = e.CreateObject("UI")->AddComponent<UI>();
  root->_countdownTimer = timer;
  root->_deathPanelDelay = MomentTuning{}.deathBeat;
  root->_winPanelHold = MomentTuning{}.winHold;
}

}  // namespace starvane::content
