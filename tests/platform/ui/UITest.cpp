/*
 * Drives the UI through a real engine: a test builds objects under a canvas, queues scripted
 * input, runs frames, and then looks at rectangles, draw items and the counters its listeners
 * bump. Queued input has no effect until a frame runs, and a tap needs two of them, one for the
 * touch and one for the lift. Layout alone can be checked with a refresh and no frame. Coordinates
 * have their origin at the bottom left with y pointing up, and in the default 1080x1920 portrait
 * screen one canvas unit is one pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

using namespace starvane;

namespace {

// Corners are compared with a tolerance because scaled layouts come out of float arithmetic.
void ExpectRect(const UIRect& r, glm::vec2 min, glm::vec2 max, float eps = 0.01f) {
  EXPECT_NEAR(r.min.x, min.x, eps);
  EXPECT_NEAR(r.min.y, min.y, eps);
  EXPECT_NEAR(r.max.x, max.x, eps);
  EXPECT_NEAR(r.max.y, max.y, eps);
}

// Base for the UI tests; GoogleTest builds a fresh one for each test. The engine must stay the
// first member, since the initialisers of input and ui already call it. It takes ownership of both
// systems, and the pointers kept here only refer to them.
struct UIFixture : ::testing::Test {
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  UISystem* ui = engine.AddSystem(std::make_unique<UISystem>());
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;

  UIFixture() {
    canvasObj = engine.CreateObject("Canvas");
    canvas = canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<RectTransform>();
  }
  // Steps are a fixed 1/60 s, so results do not depend on the machine's speed. Tests often run a
  // frame more than the scripted input needs.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
  }
  // Place uses the anchor as the pivot too: with anchor {1, 1} the position is that of the
  // element's top right corner, relative to the parent's top right corner.
  GameObject* Element(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = engine.CreateObject(name, &parent->GetTransform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
  }
  // A button with an image, placed by its centre in canvas units (canvas = screen in portrait).
  Button* MakeButton(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size, int* clicks) {
    GameObject* go = Element(name, parent, {0, 0}, centre, size);
    // Place left the pivot at the bottom left corner. Moving it to the middle keeps the position
    // but shifts the rectangle: centre {500, 500} with size 300x300 covers 350..650 on both axes.
    go->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    go->AddComponent<Image>()->SetColor(Rgb(0x27E3F2));
    Button* b = go->AddComponent<Button>();
    // The listener keeps the bare pointer, so the counter has to live for as long as frames may
    // deliver clicks.
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Finds the first item of that kind drawn for the object, or null if there is none. Index and
  // generation must both match, so a new object in a reused slot is not mistaken for the old one.
  // The result points into the draw list, so look it up again after a frame.
  const UIDrawItem* ItemOf(ObjectId id, UIDrawKind kind = UIDrawKind::Rect) {
    for (const UIDrawItem& it : ui->DrawItems())
      if (it.kind == kind && it.object.index == id.index && it.object.generation == id.generation) return &it;
    return nullptr;
  }
  // Reads the id from the object, which must therefore still be alive; for a destroyed one, pass
  // an id saved earlier.
  const UIDrawItem* ItemOf(const GameObject* go, UIDrawKind kind = UIDrawKind::Rect) {
    return ItemOf(go->GetId(), kind);
  }
};

// Canvas and anchors

TEST_F(UIFixture, AnchorsLayOutAtPortraitAndLandscape) {
  // The anchor {0.5, 1} is the point {540, 1920}. The offset of -100 puts the top edge at 1820,
  // and the width of 800 spans 140..940.
  GameObject* top = Element("Top", canvasObj, {0.5f, 1.0f}, {0, -100}, {800, 120});
  GameObject* corner = Element("Corner", canvasObj, {0, 0}, {40, 40}, {200, 100});
  GameObject* panel = engine.CreateObject("Panel", &canvasObj->GetTransform());
  panel->AddComponent<RectTransform>()->Stretch(50);
  GameObject* inner = Element("Inner", panel, {1, 1}, {-10, -10}, {100, 50});  // top-right of the panel

  ui->Refresh();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
  ExpectRect(top->GetComponent<RectTransform>()->ScreenRect(), {140, 1700}, {940, 1820});
  ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), {40, 40}, {240, 140});
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {50, 50}, {1030, 1870});
  // Nested anchors count from the parent's rectangle: the panel ends at {1030, 1870}, less 10
  // gives {1020, 1860}, and the 100x50 size does the rest.
  ExpectRect(inner->GetComponent<RectTransform>()->ScreenRect(), {920, 1810}, {1020, 1860});

  // Landscape desktop window: the 1920-unit height fits, the canvas widens to 3413 units.
  input->SetScreenSize(1280, 720);
  ui->Refresh();
  // The smaller of the two ratios wins: 1280 / 1080 is about 1.19, 720 / 1920 is 0.375. Offsets
  // and sizes shrink with it, so the top element's 800 units become 300 pixels around x = 640.
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.375f);
  EXPECT_NEAR(canvas->Size().x, 1280 / 0.375f, 0.01f);
  ExpectRect(top->GetComponent<RectTransform>()->ScreenRect(), {490, 637.5f}, {790, 682.5f});
  ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), {15, 15}, {90, 52.5f});
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {18.75f, 18.75f}, {1261.25f, 701.25f});
  ExpectRect(inner->GetComponent<RectTransform>()->ScreenRect(), {1220, 678.75f}, {1257.5f, 697.5f});

  // A taller phone keeps the full width and gains height.
  input->SetScreenSize(1080, 2340);
  ui->Refresh();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
  // Width gives the ratio 1 and height about 1.22, so the scale stays 1 and the top edge moves to
  // 2340 - 100 = 2240.
  ExpectRect(top->GetComponent<RectTransform>()->ScreenRect(), {140, 2120}, {940, 2240});
}

TEST_F(UIFixture, OffsetsMoveOneCornerOnly) {
  auto* rt = Element("E", canvasObj, {0, 0}, {100, 100}, {200, 100})->GetComponent<RectTransform>();
  rt->SetPivot({0, 0});
  // With both anchors at the canvas origin, offsets read as plain canvas coordinates. The element
  // covered {100, 100} to {300, 200}, and only its upper right corner may move here.
  rt->SetOffsetMax({400, 300});
  ui->Refresh();
  ExpectRect(rt->Rect(), {100, 100}, {400, 300});
  rt->SetOffsetMin({0, 50});
  ui->Refresh();
  ExpectRect(rt->Rect(), {0, 50}, {400, 300});
}

// Click routing

TEST_F(UIFixture, TopmostElementGetsTheClickAndBlocksWhatIsBelow) {
  int below = 0, above = 0;
  MakeButton("Below", canvasObj, {500, 500}, {300, 300}, &below);
  // Below covers 350..650 and Above 450..750 on both axes, so {550, 550} lies in both, {400, 400}
  // only in the first and {700, 700} only in the second.
  Button* top = MakeButton("Above", canvasObj, {600, 600}, {300, 300}, &above);

  struct Case {
    const char* name;
    glm::vec2 at;
    int below, above;
  };
  auto tap = [&](glm::vec2 at) {
    // Counters start from zero for every tap, so the expected numbers are per tap and not totals.
    below = above = 0;
    ScriptedInput::Tap(at);
    Frame(3);
  };
  for (const Case& c : {Case{"overlap: later sibling wins", {550, 550}, 0, 1}, Case{"only below", {400, 400}, 1, 0},
                        Case{"only above", {700, 700}, 0, 1}, Case{"nothing", {1000, 100}, 0, 0}}) {
    SCOPED_TRACE(c.name);
    tap(c.at);
    EXPECT_EQ(below, c.below);
    EXPECT_EQ(above, c.above);
  }

  top->SetInteractable(false);
  tap({550, 550});
  EXPECT_EQ(below + above, 0) << "a non-interactable button still covers the one below";

  top->GetComponent<Image>()->SetRaycastTarget(false);
  tap({550, 550});
  EXPECT_EQ(below, 1) << "an element that does not catch the pointer lets it through";

  top->GetGameObject()->SetActive(false);
  // With the pointer target and the button switched on again, being inactive is the one thing left
  // that can stop this tap.
  top->GetComponent<Image>()->SetRaycastTarget(true);
  top->SetInteractable(true);
  tap({700, 700});
  EXPECT_EQ(above, 0) << "an inactive element neither draws nor clicks";
}

TEST_F(UIFixture, PlainPanelOverAButtonBlocksUnlessItLetsThePointerThrough) {
  int clicks = 0;
  MakeButton("Play", canvasObj, {540, 960}, {400, 200}, &clicks);
  GameObject* overlay = engine.CreateObject("Overlay", &canvasObj->GetTransform());
  // A later sibling that fills the canvas lies above the button. It has no button of its own, yet
  // its half transparent image is enough to swallow the tap.
  overlay->AddComponent<RectTransform>()->Stretch();
  Image* img = overlay->AddComponent<Image>();
  img->SetColor(glm::vec4(0, 0, 0, 0.5f));
  ScriptedInput::Tap({540, 960});
  Frame(3);
  EXPECT_EQ(clicks, 0);
  img->SetRaycastTarget(false);
  ScriptedInput::Tap({540, 960});
  Frame(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, ClickOnALabelInsideAButtonGoesToTheButton) {
  int clicks = 0;
  Button* b = MakeButton("Play", canvasObj, {540, 960}, {400, 200}, &clicks);
  GameObject* label = engine.CreateObject("Label", &b->GetGameObject()->GetTransform());
  label->AddComponent<RectTransform>()->Stretch();
  Text* t = label->AddComponent<Text>();
  t->SetText("PLAY");
  // Labels let the pointer through unless told otherwise. Switched on, the label is the topmost
  // hit, and the click has to travel up to the button that is its parent.
  t->SetRaycastTarget(true);
  ScriptedInput::Tap({540, 960});
  Frame(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, PressAndReleaseOnDifferentElementsIsNoClick) {
  int a = 0, b = 0;
  MakeButton("A", canvasObj, {300, 500}, {200, 200}, &a);
  MakeButton("B", canvasObj, {800, 500}, {200, 200}, &b);
  // The swipe starts in the middle of A, which covers x 200..400, and is lifted in the middle of
  // B, which covers x 700..900.
  ScriptedInput::Swipe({300, 500}, {800, 500}, 10);
  Frame(12);
  EXPECT_EQ(a + b, 0);

  // Leaving and coming back before the release is still a click on the pressed button.
  ScriptedInput::TouchBegin({300, 500});
  // The last argument delays an event by that many frames, so the finger leaves A, returns to it
  // and lifts in separate frames.
  ScriptedInput::TouchMove({800, 500}, ScriptedInput::kFinger, 1);
  ScriptedInput::TouchMove({310, 510}, ScriptedInput::kFinger, 2);
  ScriptedInput::TouchEnd({310, 510}, ScriptedInput::kFinger, 3);
  Frame(5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(UIFixture, PressedButtonDarkensAndDisabledTurnsGrey) {
  Button* b = MakeButton("B", canvasObj, {540, 960}, {300, 150}, nullptr);
  const glm::vec4 normal = Rgb(0x27E3F2);
  Frame();
  EXPECT_EQ(ItemOf(b->GetGameObject())->color, normal);
  ScriptedInput::TouchBegin({540, 960});
  Frame();
  EXPECT_TRUE(b->IsPressed());
  // The tint multiplies the image's own colour channel by channel and shows in the same frame as
  // the touch.
  EXPECT_EQ(ItemOf(b->GetGameObject())->color, normal * b->PressedTint());
  // The button covers {390, 885} to {690, 1035}, so this point is well outside while the finger is
  // still down.
  ScriptedInput::TouchMove({100, 100});
  Frame();
  EXPECT_FALSE(b->IsPressed()) << "not pressed-looking while the finger is off it";
  ScriptedInput::TouchEnd({100, 100});
  Frame();
  b->SetInteractable(false);
  Frame();
  const glm::vec4 grey = ItemOf(b->GetGameObject())->color;
  // Only red, green and blue are compared; the alpha of the disabled look is left open.
  EXPECT_EQ(glm::vec3(grey), glm::vec3(b->DisabledColor()));
}

TEST_F(UIFixture, NonInteractableCanvasGroupBlocksItsButtons) {
  int clicks = 0;
  GameObject* panel = engine.CreateObject("Panel", &canvasObj->GetTransform());
  panel->AddComponent<RectTransform>()->Stretch();
  CanvasGroup* group = panel->AddComponent<CanvasGroup>();
  MakeButton("B", panel, {540, 960}, {300, 150}, &clicks);
  // The flag is set on the parent alone; the button below it is not touched and still has to
  // refuse the tap.
  group->SetInteractable(false);
  group->SetAlpha(0.5f);
  ScriptedInput::Tap({540, 960});
  Frame(3);
  EXPECT_EQ(clicks, 0);
  // The panel has no image to draw, so the group's alpha is read from its only child, the button.
  EXPECT_FLOAT_EQ(ItemOf(panel->GetTransform().Child(0)->GetGameObject())->color.a, 0.5f);
  group->SetInteractable(true);
  ScriptedInput::Tap({540, 960});
  Frame(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, PointerOverUIIgnoresLabelsAndHoldsForTheFrameOfAClickThatHidesThePanel) {
  GameObject* panel = engine.CreateObject("Panel", &canvasObj->GetTransform());
  // The panel fills the canvas but has no image, so by itself it does not catch the pointer. That
  // is why {100, 100} further down counts as free.
  panel->AddComponent<RectTransform>()->Stretch();
  Button* close = MakeButton("Close", panel, {540, 960}, {300, 150}, nullptr);
  close->onClick.AddListener([panel] { panel->SetActive(false); });
  GameObject* score = Element("Score", canvasObj, {0.5f, 1}, {0, -50}, {400, 80});
  score->AddComponent<Text>()->SetText("1234");

  ScriptedInput::MoveMouse({540, 960});
  Frame();
  EXPECT_TRUE(UIQuery::IsPointerOverUI());
  // The label covers {340, 1790} to {740, 1870}, so the mouse is right on it.
  ScriptedInput::MoveMouse({540, 1830});
  Frame();
  EXPECT_FALSE(UIQuery::IsPointerOverUI()) << "a label does not catch the pointer";
  ScriptedInput::MoveMouse({100, 100});
  Frame();
  EXPECT_FALSE(UIQuery::IsPointerOverUI());

  ScriptedInput::Tap({540, 960});
  Frame();  // began
  Frame();  // ended: the click hides the panel
  EXPECT_FALSE(panel->IsActiveSelf());
  // Game code can still see the lift in this frame although the panel is already hidden. The query
  // has to answer for the element that took the touch, or the same lift would act on the game too.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(UIQuery::IsPointerOverUI()) << "the lift that pressed a button is not a tap on the game";
  Frame();
  EXPECT_FALSE(UIQuery::IsPointerOverUI());
}

TEST_F(UIFixture, ClickAndLabelHelpersWorkByPath) {
  int clicks = 0;
  GameObject* panel = engine.CreateObject("Panel", &canvasObj->GetTransform());
  panel->AddComponent<RectTransform>()->Stretch();
  Button* play = MakeButton("Play", panel, {540, 400}, {300, 150}, &clicks);
  GameObject* label = engine.CreateObject("Label", &play->GetTransform());
  label->AddComponent<RectTransform>()->Stretch();
  label->AddComponent<Text>()->SetText("PLAY");

  // A path lists object names from the canvas down. The button's own path is given, and the text
  // is found on its child.
  EXPECT_EQ(UIQuery::LabelText("Canvas/Panel/Play"), std::optional<std::string>("PLAY"));
  // A missing object gives no value, which differs from a label with empty text.
  EXPECT_EQ(UIQuery::LabelText("Canvas/Panel/Missing"), std::nullopt);
  // Click queues a tap at the element and needs frames to take effect, while ClickDirect further
  // down raises the count at once without one.
  EXPECT_TRUE(UIQuery::Click("Canvas/Panel/Play"));
  Frame(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(UIQuery::Click("Canvas/Nope"));
  EXPECT_TRUE(UIQuery::ClickDirect("Canvas/Panel/Play"));
  EXPECT_EQ(clicks, 2);

  // Covered: the tap is queued and lands on the cover, and the helper says so.
  GameObject* cover = Element("Cover", canvasObj, {0, 0}, {540, 400}, {600, 600});
  // Centred on the button, the cover spans {240, 100} to {840, 700} and hides all of it. As the
  // canvas's later child it also lies above the panel.
  cover->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  cover->AddComponent<Image>();
  EXPECT_FALSE(UIQuery::Click("Canvas/Panel/Play"));
  Frame(2);
  EXPECT_EQ(clicks, 2);

  panel->SetActive(false);
  // An inactive parent is enough to make both helpers refuse, although the button itself was not
  // switched off.
  EXPECT_FALSE(UIQuery::Click("Canvas/Panel/Play"));
  EXPECT_FALSE(UIQuery::ClickDirect("Canvas/Panel/Play"));
}

TEST_F(UIFixture, ListenersOfACopiedButtonPointIntoTheCopy) {
  // Counts in a component, so that template and copy each have a number of their own to compare.
  struct Counter : Component {
    STARVANE_COMPONENT(Counter)
    int n = 0;
    void Hit() { ++n; }
  };
  GameObject* tmpl = engine.CreateTemplate("LevelButton");
  tmpl->AddComponent<RectTransform>()->Place({0, 0}, {540, 960}, {200, 100});
  tmpl->AddComponent<Image>();
  Counter* tc = tmpl->AddComponent<Counter>();
  // The listener is given as a method and its target component, not as a lambda. Instantiate can
  // then aim it at the copy's own Counter; a lambda that had captured tc would go on calling the
  // template's.
  tmpl->AddComponent<Button>()->onClick.AddListener<&Counter::Hit>(tc);

  GameObject* copy = engine.Instantiate(tmpl, &canvasObj->GetTransform());
  // With the pivot in the middle the tap lands on the centre of the copy rather than on its
  // corner.
  copy->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  ScriptedInput::Tap({540, 960});
  Frame(3);
  EXPECT_EQ(copy->GetComponent<Counter>()->n, 1);
  EXPECT_EQ(tc->n, 0);

  // Removal matches on method and target. Reaching zero shows that the copy held just this one
  // listener and none for the template.
  copy->GetComponent<Button>()->onClick.RemoveListener<&Counter::Hit>(copy->GetComponent<Counter>());
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.Count(), 0u);
}

TEST(ListenersTest, AddingAndRemovingDuringACallIsSafe) {
  Listeners<int> l;
  std::vector<std::string> log;
  std::uint32_t second = 0;
  l.AddListener([&](int v) {
    log.push_back("a" + std::to_string(v));
    // The handle is read through a reference, because it is assigned only after this listener has
    // been added. In the second call the handle is stale, and removing it again does nothing.
    l.RemoveListener(second);
    l.AddListener([&](int w) { log.push_back("late" + std::to_string(w)); });
  });
  second = l.AddListener([&](int v) { log.push_back("b" + std::to_string(v)); });
  l.Invoke(1);
  // The removed listener is skipped although its turn was still to come, and the one added during
  // the call waits for the next.
  EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
  log.clear();
  l.Invoke(2);
  // The listener added in the first call runs now, while the second one, added during this call,
  // does not.
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
  l.RemoveAllListeners();
  EXPECT_EQ(l.Count(), 0u);
}

// Input field

TEST_F(UIFixture, InputFieldTypesUpToItsLimitAndEditsByCharacter) {
  GameObject* go = Element("Code", canvasObj, {0.5f, 0.5f}, {0, 0}, {600, 100});
  go->AddComponent<Image>();
  InputField* field = go->AddComponent<InputField>();
  // The limit counts characters, not bytes, which the accented letters below make visible.
  field->SetCharacterLimit(8);
  std::vector<std::string> submitted, ended;
  field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

  // Text typed without focus is dropped, not kept for later: the field holds no trace of it once
  // it is focused.
  ScriptedInput::Type("ignored");  // not focused yet
  Frame();
  EXPECT_EQ(field->Value(), "");

  EXPECT_TRUE(UIQuery::Click("Canvas/Code"));
  Frame(2);
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(input->WantsText());
  ScriptedInput::Type("PROMO-CODE-2024");
  Frame();
  // The first eight characters are kept and the rest is cut, instead of the whole input being
  // refused.
  EXPECT_EQ(field->Value(), "PROMO-CO");
  input->Push(InputEvent::MakeKey(InputEventType::KeyDown, Key::Backspace));
  // A repeat from a held key deletes just like the first press, so these two events take away
  // "CO".
  input->Push(InputEvent::MakeKey(InputEventType::KeyRepeat, Key::Backspace));
  Frame();
  EXPECT_EQ(field->Value(), "PROMO-");
  ScriptedInput::Type("\xC3\xA9\xC3\xA9\xC3\xA9");  // three two-byte characters, two fit
  Frame();
  EXPECT_EQ(field->Value(), "PROMO-\xC3\xA9\xC3\xA9");
  // Six plain and two accented characters make 8, although the text is 10 bytes long.
  EXPECT_EQ(field->Length(), 8);
  ScriptedInput::PressKey(Key::Backspace);
  ScriptedInput::ReleaseKey(Key::Backspace, 1);
  Frame(2);
  EXPECT_EQ(field->Value(), "PROMO-\xC3\xA9") << "backspace removes a whole character";
  const UIDrawItem* text = ItemOf(go, UIDrawKind::Text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text->text, field->Value());
  // The caret is given in bytes for the renderer: six one-byte characters and one of two bytes put
  // it at 8, while the field holds 7 characters.
  EXPECT_EQ(text->caretByte, 8);

  ScriptedInput::TapKey(Key::Enter);
  Frame(2);
  EXPECT_EQ(submitted, (std::vector<std::string>{"PROMO-\xC3\xA9"}));
  EXPECT_FALSE(field->IsFocused());
  // Enter raises both events, the submit and the end of the edit.
  EXPECT_EQ(ended.size(), 1u);

  // Focus again, then a press elsewhere ends the edit.
  UIQuery::Click("Canvas/Code");
  Frame(2);
  ASSERT_TRUE(field->IsFocused());
  // The field covers {240, 910} to {840, 1010}, so this press is outside it.
  ScriptedInput::Tap({50, 50});
  Frame(2);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_FALSE(input->WantsText());
}

TEST_F(UIFixture, InputFieldSetTextCutsToTheLimitAndCaretMoves) {
  InputField* field = Element("F", canvasObj, {0.5f, 0.5f}, {0, 0}, {600, 100})->AddComponent<InputField>();
  field->SetText("abcdef");
  field->SetCharacterLimit(4);
  // Lowering the limit cuts text that is already there.
  EXPECT_EQ(field->Value(), "abcd");
  field->Focus();
  // Control codes are worked through in order with the letters: the caret goes to the start, then
  // behind "a", and only then is X tried.
  field->ApplyTyped(std::string{TextCode::kHome, TextCode::kRight, 'X'});
  EXPECT_EQ(field->Value(), "abcd") << "full: X does not fit";
  // The caret is still behind "a". Delete removes the "b" after it, which makes room, and X goes
  // in there, leaving the caret at 2.
  field->ApplyTyped(std::string{TextCode::kDelete, 'X'});
  EXPECT_EQ(field->Value(), "aXcd");
  EXPECT_EQ(field->Caret(), 2);
}

// Layout containers

TEST_F(UIFixture, VerticalHorizontalAndGridGroupsPlaceChildren) {
  // Vertical: 400 wide, padding 10/20/30/40 (l/r/t/b), spacing 5, children 100 and 50 high.
  GameObject* v = Element("V", canvasObj, {0, 0}, {0, 0}, {400, 600});
  v->GetComponent<RectTransform>()->SetPivot({0, 0});
  auto* vg = v->AddComponent<VerticalLayoutGroup>();
  vg->SetPadding({10, 20, 30, 40});
  vg->SetSpacing(5);
  GameObject* v1 = Element("V1", v, {0.5f, 0.5f}, {999, 999}, {80, 100});  // position is the group's to set
  GameObject* v2 = Element("V2", v, {0.5f, 0.5f}, {0, 0}, {80, 50});
  GameObject* vSkip = Element("Skip", v, {0, 0}, {0, 0}, {10, 10});
  // A child that ignores layout is neither moved nor counted, so it leaves no gap in the column.
  vSkip->GetComponent<RectTransform>()->SetIgnoreLayout(true);
  GameObject* vOff = Element("Off", v, {0, 0}, {0, 0}, {80, 70});
  vOff->SetActive(false);

  // Horizontal: children keep their height, centred vertically.
  GameObject* h = Element("H", canvasObj, {0, 0}, {500, 0}, {500, 200});
  h->GetComponent<RectTransform>()->SetPivot({0, 0});
  auto* hg = h->AddComponent<HorizontalLayoutGroup>();
  hg->SetSpacing(10);
  // Without this the children would be stretched to the group's height, as the vertical group
  // stretches their width.
  hg->SetExpandHeight(false);
  hg->SetChildAlignment(TextAlign::MiddleLeft);
  GameObject* h1 = Element("H1", h, {0, 0}, {0, 0}, {100, 50});
  GameObject* h2 = Element("H2", h, {0, 0}, {0, 0}, {150, 100});

  // Grid: 3 columns of 100x80 fit in 340 (with 10 spacing), 7 cells make 3 rows.
  GameObject* g = Element("G", canvasObj, {0, 0}, {0, 1000}, {340, 400});
  g->GetComponent<RectTransform>()->SetPivot({0, 0});
  auto* gg = g->AddComponent<GridLayoutGroup>();
  gg->SetCellSize({100, 80});
  gg->SetSpacing({10, 20});
  std::vector<GameObject*> cells;
  // The 1x1 size is overruled by the cell size.
  for (int i = 0; i < 7; ++i) cells.push_back(Element("C", g, {0, 0}, {0, 0}, {1, 1}));

  ui->Refresh();
  // Children are stacked from the top: 600 less 30 of padding gives 570, and the height of 100
  // ends at 470. The width is stretched from 80 to 400 - 10 - 20 = 370.
  ExpectRect(v1->GetComponent<RectTransform>()->Rect(), {10, 470}, {380, 570});
  // After the spacing of 5 it starts at 465, directly below the first child; the inactive child
  // takes no room yet.
  ExpectRect(v2->GetComponent<RectTransform>()->Rect(), {10, 415}, {380, 465});
  ExpectRect(vSkip->GetComponent<RectTransform>()->Rect(), {0, 0}, {10, 10});  // ignores layout: own anchors
  // Centred in a height of 200, the 50 units lie at 75..125.
  ExpectRect(h1->GetComponent<RectTransform>()->Rect(), {500, 75}, {600, 125});
  ExpectRect(h2->GetComponent<RectTransform>()->Rect(), {610, 50}, {760, 150});
  // Three columns need 3 * 100 + 2 * 10 = 320 units; a fourth would bring that to 430.
  EXPECT_EQ(gg->ColumnsFor(340), 3);
  ExpectRect(cells[0]->GetComponent<RectTransform>()->Rect(), {0, 1320}, {100, 1400});
  ExpectRect(cells[2]->GetComponent<RectTransform>()->Rect(), {220, 1320}, {320, 1400});
  ExpectRect(cells[3]->GetComponent<RectTransform>()->Rect(), {0, 1220}, {100, 1300});
  // The seventh cell opens the third row: the top 1400 less two steps of 80 + 20 gives 1200.
  ExpectRect(cells[6]->GetComponent<RectTransform>()->Rect(), {0, 1120}, {100, 1200});

  // A newly active child takes its place at the next layout.
  vOff->SetActive(true);
  Frame();
  // The new child follows the second one: 415 less the spacing of 5 is 410, and its height is 70.
  ExpectRect(vOff->GetComponent<RectTransform>()->Rect(), {10, 340}, {380, 410});
}

// Scrolling list

struct ScrollFixture : UIFixture {
  ScrollList* list = nullptr;
  // Listeners hold pointers to the elements, so the vector gets its full size here and must not
  // grow later.
  std::vector<int> clicks = std::vector<int>(10, 0);
  GameObject* content = nullptr;
  ScrollFixture() {
    // A 300-unit viewport at y 1000..1300 showing a list of ten 100-unit buttons.
    GameObject* view = Element("List", canvasObj, {0, 0}, {0, 1000}, {400, 300});
    view->GetComponent<RectTransform>()->SetPivot({0, 0});
    view->AddComponent<Image>()->SetColor(Rgb(0x0B1226, 0.8f));
    list = view->AddComponent<ScrollList>();
    content = engine.CreateObject("Content", &view->GetTransform());
    auto* crt = content->AddComponent<RectTransform>();
    // Pinned to the top edge across the full width, with the pivot at the top, the content grows
    // downwards and its first item stays at the top of the view.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 0});
    auto* vg = content->AddComponent<VerticalLayoutGroup>();
    // The group sets the content's height from its children, here 10 * 100 = 1000, which is what
    // gives the list something to scroll.
    vg->SetFitToContent(true);
    for (int i = 0; i < 10; ++i) {
      GameObject* b = Element("Item", content, {0, 0}, {0, 0}, {400, 100});
      b->AddComponent<Image>();
      int* c = &clicks[static_cast<std::size_t>(i)];
      b->AddComponent<Button>()->onClick.AddListener([c] { ++*c; });
    }
  }
  int Total() const {
    int n = 0;
    for (int c : clicks) n += c;
    return n;
  }
};

TEST_F(ScrollFixture, DragScrollsClampedAndCancelsTheClick) {
  ui->Refresh();
  // Content of 1000 units in a view of 300 leaves 700 to scroll.
  EXPECT_FLOAT_EQ(list->MaxOffset(), 700);
  ExpectRect(content->GetComponent<RectTransform>()->Rect(), {0, 300}, {400, 1300});

  ScriptedInput::Swipe({200, 1050}, {200, 1250}, 10);  // drag up 200: content moves up
  Frame(12);
  EXPECT_NEAR(list->Offset(), 200, 0.01f);
  EXPECT_EQ(Total(), 0) << "a drag is not a click on the button it started on";

  // Item 2 lay at 1000..1100 and has moved up by 200 to 1200..1300.
  ScriptedInput::Tap({200, 1250});  // top of the view now shows item 2
  Frame(3);
  EXPECT_EQ(clicks[2], 1);

  // Three drags of 280 ask for 840 on top of the 200 already scrolled, more than the 700 there is.
  // The last argument spaces them out, so each is lifted before the next begins.
  ScriptedInput::Swipe({200, 1010}, {200, 1290}, 4);
  ScriptedInput::Swipe({200, 1010}, {200, 1290}, 4, ScriptedInput::kFinger, 6);
  ScriptedInput::Swipe({200, 1010}, {200, 1290}, 4, ScriptedInput::kFinger, 12);
  Frame(20);
  EXPECT_FLOAT_EQ(list->Offset(), 700) << "clamped at the end of the content";
  // The normalised position runs against the offset: 0 is the end of the list.
  EXPECT_FLOAT_EQ(list->NormalizedPosition(), 0);

  ScriptedInput::MoveMouse({200, 1100});
  ScriptedInput::Scroll(2);  // wheel up: back towards the top
  Frame();
  EXPECT_NEAR(list->Offset(), 700 - 2 * list->WheelStep(), 0.01f);
}

TEST_F(ScrollFixture, ItemsOutsideTheViewportAreClippedFromDrawingAndClicks) {
  ui->Refresh();
  const GameObject* last = content->GetTransform().Child(9)->GetGameObject();
  // Item 9 lies at 300..400, far below the lower edge of the view at 1000.
  EXPECT_EQ(ItemOf(last), nullptr) << "scrolled out of sight: not drawn";
  const GameObject* first = content->GetTransform().Child(0)->GetGameObject();
  const UIDrawItem* it = ItemOf(first);
  ASSERT_NE(it, nullptr);
  // The clip is the viewport and not the item's own rectangle.
  ExpectRect(it->clip, {0, 1000}, {400, 1300});
  // Item 3 lies at 900..1000, just under the viewport: a tap there hits nothing in the list.
  ScriptedInput::Tap({200, 950});
  Frame(3);
  EXPECT_EQ(Total(), 0);
  // At the end of the list item 9 has moved up by 700 to 1000..1100 and is inside the view.
  list->SetNormalizedPosition(0);
  Frame();
  EXPECT_NE(ItemOf(last), nullptr);
}

// Draw list

TEST_F(UIFixture, DrawListIsRebuiltOnlyWhenSomethingChanges) {
  GameObject* panel = Element("Panel", canvasObj, {0.5f, 0.5f}, {0, 0}, {600, 600});
  Image* img = panel->AddComponent<Image>();
  GameObject* label = Element("Label", panel, {0.5f, 0.5f}, {0, 0}, {400, 100});
  Text* text = label->AddComponent<Text>();
  text->SetText("Score");
  Frame();
  const std::uint64_t r0 = ui->Revision();
  // Two counters are watched: the revision tells when the draw list was rebuilt, the walks how
  // often the hierarchy was searched for changes.
  const std::uint64_t walks = ui->StructureWalks();
  Frame(5);
  EXPECT_EQ(ui->Revision(), r0) << "nothing changed";
  EXPECT_EQ(ui->StructureWalks(), walks) << "an unchanged hierarchy is not walked";
  GameObject* world = engine.CreateObject("World");
  world->SetActive(false);
  Frame();
  EXPECT_EQ(ui->Revision(), r0) << "a change outside every canvas rebuilds nothing";
  EXPECT_LE(ui->StructureWalks(), walks + 2) << "and walks once per refresh that follows it";

  // Setters compare with the value they hold, so code may set the same text or colour every frame
  // without causing a rebuild.
  text->SetText("Score");
  img->SetColor(img->Color());
  Frame();
  EXPECT_EQ(ui->Revision(), r0) << "same values are no change";

  text->SetText("Score 10");
  Frame();
  EXPECT_GT(ui->Revision(), r0);
  EXPECT_EQ(*ItemOf(label, UIDrawKind::Text)->text, "Score 10");

  // Re-parenting between live parents has no hook of its own: the structure check sees it.
  GameObject* other = Element("Other", canvasObj, {0, 0}, {0, 0}, {10, 10});
  // Lets the new object settle first, so that the next rise in the revision can only come from the
  // change of parent.
  Frame();
  const std::uint64_t r1 = ui->Revision();
  // With false the label keeps its offsets and not its place on screen. Its anchor is now the
  // middle of the 10x10 parent at {5, 5}, so 400x100 units spread around that point.
  label->GetTransform().SetParent(&other->GetTransform(), false);
  Frame();
  EXPECT_GT(ui->Revision(), r1);
  ExpectRect(label->GetComponent<RectTransform>()->Rect(), {-195, -45}, {205, 55});

  // Destroying removes the items by the end of the frame, before anything renders.
  const ObjectId gone = panel->GetId();
  engine.Destroy(panel);
  Frame();
  // Looked up by the id saved before, since the panel pointer must not be used any more.
  EXPECT_EQ(ItemOf(gone), nullptr);
}

TEST_F(UIFixture, DrawOrderIsHierarchyOrderAndCanvasSortOrder) {
  GameObject* a = Element("A", canvasObj, {0.5f, 0.5f}, {0, 0}, {100, 100});
  a->AddComponent<Image>();
  GameObject* a1 = Element("A1", a, {0.5f, 0.5f}, {0, 0}, {50, 50});
  a1->AddComponent<Image>();
  GameObject* b = Element("B", canvasObj, {0.5f, 0.5f}, {0, 0}, {100, 100});
  b->AddComponent<Image>();
  GameObject* overlayCanvas = engine.CreateObject("Overlay");
  overlayCanvas->AddComponent<Canvas>()->SetSortOrder(5);
  GameObject* o = Element("O", overlayCanvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
  o->AddComponent<Image>();
  // Sort order beats the order of creation: 5 draws before 10, so the canvas made second comes
  // first.
  canvas->SetSortOrder(10);  // now the first canvas draws last
  Frame();
  std::vector<std::string> order;
  for (const UIDrawItem& it : ui->DrawItems())
    order.emplace_back(static_cast<GameObject*>(ObjectRegistry::Resolve(it.object))->Name());
  // Within a canvas a parent comes before its children and a whole branch before the next sibling.
  EXPECT_EQ(order, (std::vector<std::string>{"O", "A", "A1", "B"}));
  // All four images cover this point, and the pointer finds the one drawn last.
  EXPECT_EQ(UIQuery::RaycastAt({540, 960}), b);
  ASSERT_EQ(ui->CanvasDraws().size(), 2u);
  EXPECT_EQ(ui->CanvasDraws()[1].canvas, canvas);
  // The number is an index into the draw items. The other canvas has one item, at index 0, so this
  // one starts at 1.
  EXPECT_EQ(ui->CanvasDraws()[1].first, 1u);
}

TEST_F(UIFixture, SliderShowsItsFillAndDragsOnlyWhenInteractable) {
  GameObject* go = Element("Health", canvasObj, {0, 0}, {100, 100}, {400, 40});
  go->GetComponent<RectTransform>()->SetPivot({0, 0});
  go->AddComponent<Image>()->SetColor(Rgb(0x202020));
  Slider* s = go->AddComponent<Slider>();
  s->SetFillInset(5);
  s->SetValue(0.5f);
  Frame();
  const UIDrawItem* fill = ItemOf(go, UIDrawKind::Fill);
  ASSERT_NE(fill, nullptr);
  // The inset leaves 400 - 2 * 5 = 390 units for the fill, and half of that is 195: from 105 to
  // 300.
  ExpectRect(fill->rect, {105, 105}, {300, 135});
  EXPECT_EQ(ItemOf(go)->color, Rgb(0x202020)) << "a health bar is not greyed for being non-interactable";
  // Sliders start out as mere displays, so a tap on one leaves the value alone.
  ScriptedInput::Tap({400, 120});
  Frame(3);
  EXPECT_FLOAT_EQ(s->Value(), 0.5f);

  float reported = -1;
  s->onValueChanged.AddListener([&](float v) { reported = v; });
  s->SetInteractable(true);
  ScriptedInput::Swipe({200, 120}, {400, 120}, 4);
  Frame(6);
  // The value is taken over the full width and not the inset one: (400 - 100) / 400 = 0.75.
  EXPECT_FLOAT_EQ(s->Value(), 0.75f);
  EXPECT_FLOAT_EQ(reported, 0.75f);
  // Not-a-number becomes 0, so it cannot reach the layout as a width.
  s->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(s->Value(), 0.0f);
  Frame();
  // At zero there is no fill item at all, not one without width.
  EXPECT_EQ(ItemOf(go, UIDrawKind::Fill), nullptr);
}

}  // namespace
