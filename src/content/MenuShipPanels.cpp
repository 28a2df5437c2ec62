/*
 * Creates the hangar's ship panels and slot buttons as UI objects in code and connects them to the
 * components that run them. A builder makes its element, adds the component, then stores the
 * labels, icons and objects it creates in that component's fields and binds the buttons to its
 * methods. The builders keep no state between them: they share the tuning constants, the menu
 * sizes and the empty-slot sprite, which is registered before they run. AspectPlacement switches
 * each panel between its upright and sideways position. Item tiles are built once as templates and
 * handed to the item list and the unlock view.
 */
#include "content/MenuShipPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/MenuWidgets.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UIStyle.h"
#include "ui/UILoadoutEntryButtons.h"
#include "ui/UIRefusal.h"
#include "ui/UIScreen.h"
#include "ui/UIShipDetail.h"
#include "ui/UIShipLoadoutSelection.h"
#include "ui/UIShipUnlock.h"
#include "ui/UIShipUnlockButton.h"
#include "ui/UIShipUnlockDetail.h"

namespace starvane::content {
namespace {

namespace ms = menusize;
using P = Placement;
using Type = Unlockable::UnlockType;

// Where the ship panels and the slot buttons sit. Upright: the panel along the bottom, the slot
// buttons in a row under the top bar between the arrows, the ship between them. Sideways: the
// panel down the left side, the slot buttons down the right, the ship in the middle.
struct ShipPanelTuning {
  // Along a stretched axis the size is added to the parent's, so -60 leaves 30 free on each side.
  // The panel stands 30 above the bottom edge and is 800 tall; the offsets inside the panels are
  // chosen to fit that height.
  P portraitPanel{{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-60, 800}};
  // The height is the parent's less 270, and the centre sits 75 below the middle. That leaves 210
  // free above the panel and 60 below it.
  P landscapePanel{{0, 0}, {0, 1}, {0, 0.5f}, {60, -75}, {1000, -270}};
  // Three slots of 200 with two gaps of 20 need 640, so they fit the 660 width here and the 700
  // height of the sideways column. A larger slot or a fourth one needs both placements changed.
  P portraitSlots{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {660, 200}};
  P landscapeSlots{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-60, -75}, {220, 700}};
  float slot = 200;
  float listTile = 270;      ///< item tile of the item list (its name sits below it)
  float listTileLabel = 84;  // room for a name on two lines
  float icon = 160;          ///< ship and item icons on the panels
};
constexpr ShipPanelTuning kShip{};

// The unlock view: every item in three named rows. Upright its panel is taller than the other
// ship panels so that the rows, their names and the hint fit without touching.
struct UnlockViewTuning {
  // The content adds up to 1060: the rows start at 168, three rows take 270 each, and the hint
  // with its margin takes 82. Raise this height when a row or one of the sizes below grows.
  float portraitHeight = 1080;
  float tile = 140;
  float tileGap = 40;  ///< between the tiles of a row: room for their names
  float caption = 40;  ///< the row's heading
  float name = 64;     ///< a name on up to two lines under each tile
  float nameSize = 28;
  float rowGap = 14;
  float hint = 50;
};
constexpr UnlockViewTuning kUnlockView{};

// What an item tile says besides its icon.
struct TileText {
  // ItemTile creates the name label only when this is above 0; otherwise the button's name field
  // stays unset.
  float nameHeight = 0;  ///< room for the name under the tile; 0: no name
  float nameSize = ms::kCaption;
  float nameWidth = 40;  ///< beyond the tile's own width
};

const glm::vec4 kDim = Rgb(0xE8F6FF, 0.7f);
const glm::vec4 kDarkMatter = Rgb(0xB58CFF);

// Lays the slot buttons out in a row while the column is wider than tall, else in a column.
class SlotStack final : public Component {
  STARVANE_COMPONENT(SlotStack)

 public:
  // Runs every frame and reads the current rectangle, so the slots follow when AspectPlacement on
  // the same object changes the shape. A square column counts as a column, not a row.
  void Update() override {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const bool row = rt->Rect().Width() > rt->Rect().Height();
    const Transform& t = GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
      auto* child = t.Child(i)->GetGameObject()->GetComponent<RectTransform>();
      if (!child) continue;
      // The step depends on the child's index, so sibling order is display order: with slots of
      // 200 the offsets are 0, 220 and 440. A child without a RectTransform is skipped but still
      // uses up its step.
      const float step = (kShip.slot + 20) * static_cast<float>(i);
      child->SetAnchoredPosition(row ? glm::vec2(step, 0) : glm::vec2(0, -step));
    }
  }
};

// Panels made here share the same two placements and therefore lie on top of each other when
// several are active. They are left active; the choice of which one to show is not made here.
GameObject* ShipPanel(GameObject* hangar, const char* name) {
  GameObject* go = Element(hangar, name, kShip.portraitPanel, kShip.landscapePanel);
  Panel(go);
  return go;
}

Image* Icon(GameObject* parent, const char* name, const P& at) {
  Image* img = Element(parent, name, at)->AddComponent<Image>();
  // White with zero alpha keeps the image invisible, since an image without a sprite would
  // otherwise show as a plain white box. Whoever sets the sprite must also raise the alpha.
  img->SetColor(glm::vec4(1, 1, 1, 0));  // drawn once it has a sprite
  img->SetRaycastTarget(false);
  return img;
}

// The text and its UIRefusal share one object, which starts inactive. The caller stores the
// returned component, so the panel can reach the line while it is hidden.
UIRefusal* RefusalLine(GameObject* parent, const P& at) {
  Text* t = Label(parent, "Refusal", at, "", ms::kCaption, true, UIStyle::kSecondaryAmmo);
  auto* r = t->GetGameObject()->AddComponent<UIRefusal>();
  t->GetGameObject()->SetActive(false);
  return r;
}

// Three columns of caption over value, `top` below the panel's top edge.
void StatColumns(GameObject* parent, float top, const char* const (&captions)[3], Ref<Text>* values[3]) {
  for (int i = 0; i < 3; ++i) {
    // Each column spans a third of the parent by its anchors, so the middle one runs from 1/3 to
    // 2/3 at any panel width. The value starts 48 below the caption's top, which leaves 4 under
    // the 44 tall caption.
    const float x0 = static_cast<float>(i) / 3.0f, x1 = static_cast<float>(i + 1) / 3.0f;
    const std::string n = std::to_string(i + 1);
    Label(parent, ("Caption" + n).c_str(), P{{x0, 1}, {x1, 1}, {0.5f, 1}, {0, -top}, {0, 44}}, captions[i],
          ms::kCaption, false, kDim);
    *values[i] = Label(parent, ("Value" + n).c_str(), P{{x0, 1}, {x1, 1}, {0.5f, 1}, {0, -top - 48}, {-16, 72}}, "",
                       ms::kHeading, true, UIStyle::kLightText);
  }
}

void BuildShipDetail(GameObject* hangar) {
  GameObject* panel = ShipPanel(hangar, "ShipDetail");
  auto* d = panel->AddComponent<UIShipDetail>();
  const float m = ms::kMargin;
  d->_shipIcon = Icon(panel, "Icon", P::At({0, 1}, {m, -m}, glm::vec2(kShip.icon)));
  // The text starts right of the icon: 32 + 160 + 28 = 220. Its width is the panel's less 220 and
  // less the margin of 32, so it ends at the right margin.
  const float textX = m + kShip.icon + 28;
  d->_shipName = Label(panel, "Name", P{{0, 1}, {1, 1}, {0, 1}, {textX, -m - 6}, {-textX - m, 90}}, "", 68, true,
                       UIStyle::kLightText, TextAlign::MiddleLeft);
  d->_shipClass = Label(panel, "Class", P{{0, 1}, {1, 1}, {0, 1}, {textX, -m - 100}, {-textX - m, 56}}, "", ms::kBody,
                        false, kDim, TextAlign::MiddleLeft);
  const char* const captions[3] = {"HEALTH", "SHIELD", "SPEED"};
  // Pointers to the component's own fields: StatColumns writes the labels it creates straight
  // through them. Their order must match the captions above, or a number appears under the wrong
  // heading.
  Ref<Text>* values[3] = {&d->_shipHealth, &d->_shipShield, &d->_shipSpeed};
  StatColumns(panel, m + kShip.icon + 24, captions, values);

  Button* loadout = SecondaryButton(panel, "Loadout", P::Bottom(m, ms::kButton, m), "LOADOUT");
  loadout->onClick.AddListener<&UIShipDetail::OnButtonLoadout>(d);
  Button* select = PrimaryButton(panel, "Select", P::Bottom(m + ms::kButton + ms::kGap, ms::kButton, m), "Select");
  select->onClick.AddListener<&UIShipDetail::OnButtonSelectShip>(d);
  d->_selectButtonText = ButtonLabel(select);
  // Launch is a child of the select button and fills it, so activating it covers the select button
  // in place. It also disappears whenever the select button's object is deactivated.
  Button* play = PrimaryButton(select->GetGameObject(), "Play", P::Fill(), "LAUNCH", 60);
  play->onClick.AddListener<&UIShipDetail::OnButtonPlayGame>(d);
  d->_playButton = play->GetGameObject();
  play->GetGameObject()->SetActive(false);
  // Two button heights and two gaps above the margin put this line at 360 from the bottom, just
  // above the select button, which ends at 336.
  d->_refusal = RefusalLine(panel, P::Bottom(m + 2 * (ms::kButton + ms::kGap), 56, m));
}

void BuildSlots(GameObject* hangar) {
  GameObject* col = Element(hangar, "Slots", kShip.portraitSlots, kShip.landscapeSlots);
  auto* slots = col->AddComponent<UILoadoutEntryButtons>();
  slots->_emptyImage = kEmptySlotSprite;
  col->AddComponent<SlotStack>();
  // Each entry ties a slot's type to the field that receives its icon, through a pointer to
  // member. The order of the entries is also the order on screen, because SlotStack places the
  // children by index.
  const struct {
    const char* name;
    const char* caption;
    Type type;
    Ref<Image> UILoadoutEntryButtons::*image;
  } kSlots[] = {{"Primary", "PRIMARY", Type::Primary, &UILoadoutEntryButtons::_primaryImage},
                {"Secondary", "SECONDARY", Type::Secondary, &UILoadoutEntryButtons::_secondaryImage},
                {"Shield", "SHIELD", Type::Shield, &UILoadoutEntryButtons::_defenceImage}};
  for (const auto& s : kSlots) {
    // The position is only a start value, as SlotStack moves the slot. The anchor and pivot in the
    // top left corner matter: SlotStack's offsets count right and down from there.
    Button* b = SecondaryButton(col, s.name, P::At({0, 1}, {0, 0}, glm::vec2(kShip.slot)), "", ms::kCaption);
    b->GetGameObject()->AddComponent<UIShipLoadoutButton>()->_unlockType = s.type;
    GameObject* go = b->GetGameObject();
    Text* caption = ButtonLabel(b);
    caption->SetText(s.caption);
    caption->SetFontSize(25);
    caption->SetWrap(false);
    // Moves the label from the whole button to a strip along the bottom. In a slot of 200 the icon
    // covers 16 to 146 from the top and the caption 150 to 190, so they do not touch.
    P{{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-12, 40}}.ApplyTo(*caption->GetGameObject()->GetComponent<RectTransform>());
    slots->*(s.image) = Icon(go, "Icon", P{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -16}, {130, 130}});
  }
}

// The look every item tile shares: its own image is the item's icon; a dark veil with a padlock
// and the price while it is locked; a marker while it is fitted or picked.
GameObject* ItemTile(GameObject* holder, const char* name, float size, const TileText& text, bool fittedBadge) {
  GameObject* go = Element(holder, name, P::At({0.5f, 1}, {0, 0}, glm::vec2(size)));
  Image* img = go->AddComponent<Image>();
  img->SetColor(glm::vec4(1));
  img->SetCornerRadius(18);
  img->SetOutlineColor(Rgb(0x27E3F2, 0.6f));
  img->SetOutlineWidth(2);
  Button* b = go->AddComponent<Button>();
  b->SetTargetGraphic(img);
  auto* u = go->AddComponent<UIShipUnlockButton>();

  GameObject* lock = Element(go, "Lock", P::Fill());
  Image* veil = lock->AddComponent<Image>();
  veil->SetColor(Rgb(0x070B18, 0.66f));
  veil->SetCornerRadius(18);
  // The veil covers the whole tile, so it must not take pointer hits; they are left to the tile's
  // own image, which is the button's target graphic.
  veil->SetRaycastTarget(false);
  // The padlock is drawn for a tile of 270 and scaled from there: k is 1 in the item list and
  // about 0.52 for the 140 tiles of the unlock view.
  const float k = size / 270.0f;
  Image* shackle = Element(lock, "Shackle", P::At({0.5f, 0.5f}, {0, 52 * k}, {62 * k, 70 * k}))->AddComponent<Image>();
  // With a clear fill only the outline remains, giving a hollow loop. Its lower end overlaps the
  // padlock body created next.
  shackle->SetColor(glm::vec4(0));
  shackle->SetOutlineColor(UIStyle::kLightText);
  shackle->SetOutlineWidth(9 * k);
  shackle->SetCornerRadius(30 * k);
  shackle->SetRaycastTarget(false);
  Image* body = Element(lock, "Body", P::At({0.5f, 0.5f}, {0, 0}, {96 * k, 72 * k}))->AddComponent<Image>();
  body->SetColor(UIStyle::kLightText);
  body->SetCornerRadius(12 * k);
  body->SetRaycastTarget(false);
  u->_lock = lock;
  // However small the tile, the price stays readable.
  const float costSize = std::max(44 * k, ms::kCaption);
  // The box grows with the font so that the text is not cut. At 270 the price is 44 in a box of
  // 56; at 140 the scaled 23 is raised to 34 and the box to 42.
  u->_costText = Label(lock, "Cost", P{{0, 0}, {1, 0}, {0.5f, 0}, {0, 14 * k}, {0, std::max(56 * k, costSize + 8)}},
                       "0", costSize, true, kDarkMatter);

  GameObject* mark;
  if (fittedBadge) {
    mark = Element(go, "Fitted", P::At({1, 1}, {-10, -10}, {130, 46}));
    Image* pill = mark->AddComponent<Image>();
    pill->SetColor(UIStyle::kCyan);
    pill->SetCornerRadius(23);
    pill->SetRaycastTarget(false);
    Label(mark, "Label", P::Fill(), "FITTED", 26, true, UIStyle::kDarkText);
  } else {
    // A negative inset makes the ring 8 larger than the tile on every side, so it frames the icon
    // instead of covering its edge.
    mark = Element(go, "Picked", P::Fill(-8));
    Image* ring = mark->AddComponent<Image>();
    ring->SetColor(glm::vec4(0));
    ring->SetOutlineColor(UIStyle::kPrimaryAmmo);
    ring->SetOutlineWidth(6);
    ring->SetCornerRadius(24);
    ring->SetRaycastTarget(false);
  }
  // Both kinds of marker go into the same field, so UIShipUnlockButton needs no knowledge of which
  // one the tile has. It starts hidden.
  u->_selectedObj = mark;
  mark->SetActive(false);
  // The name hangs 8 below the tile, outside its rectangle. A layout that measures the tile does
  // not count it, so the callers have to reserve the room themselves.
  if (text.nameHeight > 0)
    u->_nameText = Label(go, "Name", P{{0, 0}, {1, 0}, {0.5f, 1}, {0, -8}, {text.nameWidth, text.nameHeight}}, "",
                         text.nameSize, true, UIStyle::kLightText, TextAlign::UpperCenter);
  return go;
}

void BuildItemList(GameObject* hangar, GameObject* templates) {
  GameObject* panel = ShipPanel(hangar, "ItemList");
  auto* list = panel->AddComponent<UIShipLoadoutSelection>();
  const float m = ms::kMargin;
  list->_titleText = Label(panel, "Title", P::Top(m, 80, m), "", ms::kHeading, true, UIStyle::kCyan);
  // With a panel of 800 these are 132 and 176, which leaves a view 492 tall. Shifting its centre
  // by half their difference, 22 upwards, puts both edges exactly at those distances.
  const float top = m + 100, bottom = m + ms::kSmallButton + ms::kGap;
  GameObject* view =
      Element(panel, "List", P{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (bottom - top) / 2}, {-2 * m, -(top + bottom)}});
  view->AddComponent<ScrollList>()->SetWheelStep(kShip.listTile);
  Image* catcher = view->AddComponent<Image>();  // drags between tiles scroll too
  catcher->SetColor(glm::vec4(0));
  // The height starts at 0 because the grid below sets it to fit its tiles.
  GameObject* content = Element(view, "Content", P::Top(0, 0));
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->SetCellSize(glm::vec2(kShip.listTile));
  // The cell covers the tile without its name, so the gap between rows must hold the name: 8 + 84
  // of the 108 are used. The padding below does the same for the last row.
  grid->SetSpacing({36, kShip.listTileLabel + 24});
  // Three tiles and two gaps take 882, which fits the 936 left inside the 1000 wide sideways
  // panel.
  grid->SetColumns(3);
  grid->SetChildAlignment(TextAlign::UpperCenter);
  grid->SetPadding({0, 0, 12, kShip.listTileLabel + 16});
  grid->SetFitToContent(true);
  list->_spacer = content;
  GameObject* tile =
      ItemTile(templates, "ItemButton", kShip.listTile, TileText{.nameHeight = kShip.listTileLabel}, true);
  list->_button = tile;
  Button* back = SecondaryButton(panel, "Return", P::Bottom(m, ms::kSmallButton, m), "BACK");
  back->onClick.AddListener<&UIShipLoadoutSelection::OnButtonClickReturn>(list);
}

void BuildItemDetail(GameObject* hangar) {
  GameObject* panel = ShipPanel(hangar, "ItemDetail");
  auto* d = panel->AddComponent<UIShipUnlockDetail>();
  const float m = ms::kMargin;
  d->_icon = Icon(panel, "Icon", P::At({0, 1}, {m, -m}, glm::vec2(kShip.icon)));
  const float textX = m + kShip.icon + 28;
  d->_name = Label(panel, "Name", P{{0, 1}, {1, 1}, {0, 1}, {textX, -m - 6}, {-textX - m, 84}}, "", 60, true,
                   UIStyle::kLightText, TextAlign::MiddleLeft);
  d->_stats = Label(panel, "Type", P{{0, 1}, {1, 1}, {0, 1}, {textX, -m - 96}, {-textX - m, 50}}, "", ms::kCaption,
                    false, kDim, TextAlign::MiddleLeft);
  d->_description = Label(panel, "Description", P::Top(m + kShip.icon + 16, 100, m), "", ms::kCaption, false,
                          UIStyle::kLightText, TextAlign::UpperLeft);
  // Heading over value, three columns.
  const float statsTop = m + kShip.icon + 130;
  // Unlike StatColumns, the headings are fields too, as they start empty and are filled in along
  // with the values. The references make each assignment land in the component itself.
  for (int i = 0; i < 3; ++i) {
    const float x0 = static_cast<float>(i) / 3.0f, x1 = static_cast<float>(i + 1) / 3.0f;
    const std::string n = std::to_string(i + 1);
    Ref<Text>& head = i == 0 ? d->_stats1head : i == 1 ? d->_stats2head : d->_stats3head;
    Ref<Text>& value = i == 0 ? d->_stats1 : i == 1 ? d->_stats2 : d->_stats3;
    head = Label(panel, ("Head" + n).c_str(), P{{x0, 1}, {x1, 1}, {0.5f, 1}, {0, -statsTop}, {-12, 44}}, "",
                 ms::kCaption, false, kDim);
    value = Label(panel, ("Stat" + n).c_str(), P{{x0, 1}, {x1, 1}, {0.5f, 1}, {0, -statsTop - 46}, {-12, 64}}, "",
                  ms::kHeading, true, UIStyle::kLightText);
  }
  // One row of buttons: the offer (or "Activate") and the way back.
  Button* unlock = PrimaryButton(
      panel, "Unlock", P{{0, 0}, {0.62f, 0}, {0, 0}, {m, m}, {-m - ms::kGap / 2, ms::kButton}}, "Unlock", ms::kHeading);
  unlock->onClick.AddListener<&UIShipUnlockDetail::OnUnlockButtonClick>(d);
  d->_unlockButtonObj = unlock->GetGameObject();
  d->_unlockButtonText = ButtonLabel(unlock);
  // The two buttons meet at 62% of the panel's width, and each gives up half a gap there, leaving
  // 24 between them. Change both placements together.
  Button* back = SecondaryButton(
      panel, "Return", P{{0.62f, 0}, {1, 0}, {1, 0}, {-m, m}, {-m - ms::kGap / 2, ms::kButton}}, "BACK", ms::kHeading);
  back->onClick.AddListener<&UIShipUnlockDetail::OnReturnButtonClick>(d);
  Text* fitted = Label(panel, "Fitted", P::Bottom(m + ms::kButton + ms::kGap, 56, m), "Fitted to this ship",
                       ms::kCaption, true, UIStyle::kCyan);
  d->_fittedObj = fitted->GetGameObject();
  // Uses the same strip as the "Fitted" text above, so the two would be drawn over each other if
  // both were active.
  d->_refusal = RefusalLine(panel, P::Bottom(m + ms::kButton + ms::kGap, 56, m));
}

void BuildUnlockView(GameObject* hangar, GameObject* templates) {
  GameObject* panel = ShipPanel(hangar, "UnlockView");
  // Only the upright height differs from the shared placement. Changing it after creation works
  // because AspectPlacement applies its placements again on its first update.
  panel->GetComponent<AspectPlacement>()->portrait.size.y = kUnlockView.portraitHeight;
  auto* view = panel->AddComponent<UIShipUnlock>();
  const float m = ms::kMargin;
  Label(panel, "Title", P{{0, 1}, {1, 1}, {0, 1}, {m, -m}, {-2 * m - 240, ms::kSmallButton}}, "ALL UPGRADES",
        ms::kHeading, true, UIStyle::kCyan, TextAlign::MiddleLeft);
  Button* back = SecondaryButton(panel, "Return", P::At({1, 1}, {-m, -m}, {220, ms::kSmallButton}), "BACK");
  back->onClick.AddListener<&UIShipUnlock::OnButtonClickReturn>(view);
  const struct {
    const char* name;
    const char* caption;
    Ref<GameObject> UIShipUnlock::*row;
  } kRows[] = {{"PrimaryRow", "Primary weapons", &UIShipUnlock::_primarySpacer},
               {"SecondaryRow", "Secondary weapons", &UIShipUnlock::_secondarySpacer},
               {"ShieldRow", "Shields", &UIShipUnlock::_defenceSpacer}};
  const UnlockViewTuning& t = kUnlockView;
  // The first row's caption starts at 168, below the title and the return button.
  float top = m + ms::kSmallButton + 16;
  for (const auto& r : kRows) {
    Label(panel, (std::string(r.name) + "Caption").c_str(), P::Top(top, t.caption, m), r.caption, ms::kCaption, false,
          kDim, TextAlign::MiddleLeft);
    GameObject* row = Element(panel, r.name, P::Top(top + t.caption + 4, t.tile, m));
    auto* line = row->AddComponent<HorizontalLayoutGroup>();
    line->SetSpacing(t.tileGap);
    line->SetExpandHeight(false);
    view->*(r.row) = row;
    // One row takes 40 + 4 + 140 + 8 + 64 + 14 = 270, so the rows start at 168, 438 and 708. The 8
    // + 64 is the room for the names hanging under the tiles.
    top += t.caption + 4 + t.tile + 8 + t.name + t.rowGap;
  }
  // Names are 172 wide on tiles that repeat every 180, so neighbouring names stay 8 apart.
  const TileText named{.nameHeight = t.name, .nameSize = t.nameSize, .nameWidth = t.tileGap - 8};
  GameObject* tile = ItemTile(templates, "UnlockViewButton", t.tile, named, false);
  Button* b = tile->GetComponent<Button>();
  // ItemTile has already added both the button and the UIShipUnlockButton to this object, so
  // neither lookup can come back empty.
  b->onClick.AddListener<&UIShipUnlockButton::OnButtonClickUnlockView>(tile->GetComponent<UIShipUnlockButton>());
  view->_uiShipUnlockButton = tile;
  Label(panel, "Hint", P::Bottom(m, t.hint, m), "Pick an item to see it and unlock it", ms::kCaption, false, kDim);
}

void BuildLoadoutView(GameObject* hangar) {
  GameObject* panel = ShipPanel(hangar, "LoadoutView");
  auto* view = panel->AddComponent<UIShipLoadout>();
  const float m = ms::kMargin;
  Label(panel, "Title", P::Top(m, 80, m), "LOADOUT", ms::kHeading, true, UIStyle::kCyan);
  const struct {
    const char* name;
    const char* caption;
    Ref<Image> UIShipLoadout::*image;
  } kRows[] = {{"Primary", "Primary weapon", &UIShipLoadout::_primaryImage},
               {"Secondary", "Secondary weapon", &UIShipLoadout::_secondaryImage},
               {"Shield", "Shield", &UIShipLoadout::_defenceImage}};
  float top = m + 100;
  for (const auto& r : kRows) {
    Image* img = Icon(panel, r.name, P::At({0, 1}, {m + 40, -top}, {140, 140}));
    // Icon creates an invisible image, so each row is given the empty-slot sprite at once. The
    // sprite must already be in the library.
    screens::SetIcon(img, kEmptySlotSprite);
    view->*(r.image) = img;
    Label(panel, (std::string(r.name) + "Caption").c_str(), P{{0, 1}, {1, 1}, {0, 1}, {m + 220, -top}, {-m - 260, 140}},
          r.caption, ms::kBody, false, UIStyle::kLightText, TextAlign::MiddleLeft);
    top += 160;
  }
  Button* back = SecondaryButton(panel, "Return", P::Bottom(m, ms::kSmallButton, m), "BACK");
  back->onClick.AddListener<&UIShipLoadout::OnButtonClickReturn>(view);
}

// The empty slot: a dashed ring, faint, so a slot without an item reads as open.
void AddEmptySlotSprite() {
  // The library outlives a single build of the menu, so a sprite already registered under this
  // name is kept and not drawn again.
  if (SpriteLibrary::Find(kEmptySlotSprite)) return;
  constexpr int n = 96;
  Sprite s;
  s.name = kEmptySlotSprite;
  s.width = s.height = n;
  s.pixels.assign(static_cast<std::size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Maps pixel centres to the range -1 to 1; at 96 pixels the first lands at about -0.99 and
      // the last at 0.99, which keeps the ring centred.
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float ring = std::abs(std::sqrt(dx * dx + dy * dy) - 0.62f);
      // Adding 3.2 makes the angle positive, as fmod would return negative remainders otherwise.
      // 0.5236 is a twelfth of a full turn, so there are twelve dashes, each 0.3 radians long, and
      // the pattern closes without a visible seam.
      const bool dash = std::fmod(std::atan2(dy, dx) + 3.2f, 0.5236f) < 0.3f;
      // The factor n / 2 turns the distance into pixels. The ring reaches 2.4 pixels to either
      // side of its radius and fades out over the last one, which smooths its edges.
      const float cover = dash ? std::clamp((0.05f - ring) * n * 0.5f, 0.0f, 1.0f) : 0.0f;
      std::uint8_t* px = &s.pixels[(static_cast<std::size_t>(y) * n + x) * 4];
      // The colour is written even where alpha is 0, so that filtering at the edges of the dashes
      // does not mix in black.
      px[0] = 0x27;
      px[1] = 0xE3;
      px[2] = 0xF2;
      px[3] = static_cast<std::uint8_t>(cover * 150);
    }
  SpriteLibrary::Add(std::move(s));
}

}  // namespace

void BuildShipPanels(GameObject* hangar, GameObject* templates) {
  // Must come first: BuildLoadoutView shows this sprite while it builds, and BuildSlots passes its
  // name on.
  AddEmptySlotSprite();
  BuildShipDetail(hangar);
  BuildItemList(hangar, templates);
  BuildItemDetail(hangar);
  BuildUnlockView(hangar, templates);
  BuildLoadoutView(hangar);
  BuildSlots(hangar);
}

}  // namespace starvane::content
