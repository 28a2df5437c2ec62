// Scripts, recordings and replays: the parser's errors, taps by name and label through the real
// input and UI, the widget tree dump, and a recorded session replayed to the same outcome.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "e2e/LaneRun.h"
#include "platform/Json.h"
#include "platform/core/Engine.h"
#include "platform/services/Files.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITree.h"
#include "tools/Session.h"

using namespace starvane;

namespace {

// Expects the parse to fail and returns the message. If the text parses after all, the expectation
// reports it and the caller gets whatever error holds.
std::string ParseError(const std::string& text) {
  std::string error;
  EXPECT_FALSE(Script::Parse(text, "s.txt", error).has_value()) << text;
  return error;
}

TEST(ScriptTest, ErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"# fine\n\nat 1 tap Play\nbogus\n", "s.txt:4: unknown action \"bogus\""},
      {"key Sapce\n", "s.txt:1: unknown key \"Sapce\""},
      {"swipe sideways\n", "s.txt:1: unknown swipe direction"},
      {"at 2 quit\nat 1 quit\n", "s.txt:2: time 1 comes before"},
      {"at frame 0 quit\n", "s.txt:1: expected a frame number from 1"},
      {"at soon quit\n", "s.txt:1: expected seconds"},
      {"type \"unclosed\n", "s.txt:1: unclosed quote"},
      {"at 1 seed 4\n", "s.txt:1: \"seed\" sets up the session"},
      {"seed 1\nseed 2\n", "s.txt:2: \"seed\" is given twice"},
      {"file ../sv-resource.dat AAAA\n", "s.txt:1: file name \"../sv-resource.dat\" is not a plain file name"},
      {"file a.dat not*base64\n", "s.txt:1: the contents of \"a.dat\" are not base64"},
      {"wait-until hangar\n", "s.txt:1: expected \"wait-until screen NAME"},
      {"wait-until screen Hangar timeout 0\n", "s.txt:1: timeout needs seconds above 0"},
      // Times no run could reach are refused as --seconds refuses them.
      {"wait 1e308\n", "s.txt:1: wait needs seconds (from 0 to 1000000)"},
      {"at 1e300 quit\n", "s.txt:1: expected seconds (from 0 to 1000000) or \"frame N\" after \"at\""},
      {"wait-until screen Hangar timeout 99999999\n", "s.txt:1: timeout needs seconds above 0, at most 1000000"},
      {"at frame 1000000001 quit\n", "s.txt:1: expected a frame number from 1 to 1000000000"},
      {"at 999999 quit\nwait 0.5\nwait-until screen Hangar timeout 0.6\n", "s.txt:3: the script's times add up"},
      {"touch press 1 2 3\n", "s.txt:1: expected down, move, up or cancel"},
      {"touch down 5\n", "s.txt:1: expected \"touch down|move X Y [ID]\""},
      {"touch move 1 2 3 4\n", "s.txt:1: expected \"touch down|move X Y [ID]\""},
      {"touch down 1 2 x\n", "s.txt:1: touch needs a whole finger number"},
      {"touch down 1 2 3\ntouch up\n", "s.txt:2: finger 0 is not down (give X Y to lift it somewhere)"},
      {"touch down 1 2\ntouch up\ntouch cancel\n", "s.txt:3: finger 0 is not down"},
      {"tap\n", "s.txt:1: tap needs"},
  };
  // Each expected text is compared as the start of the message, so a row may leave off the rest of
  // a long one.
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text).rfind(c.error, 0), 0u) << ParseError(c.text);
}

TEST(ScriptTest, WhatTheRecorderWritesReadsBack) {
  // Holds the characters that quoting has to protect: quotes, a backslash, a tab, a line break,
  // the comment sign and a control character.
  const std::string odd = "a \"quoted\" \\ path\twith\nnew line, # and \x01";
  std::string error;
  std::optional<Script> s = Script::Parse("type " + QuoteScriptText(odd) +
                                              "\nat frame 3 bot touch down 540.25 0.5 -9223372036854775808\n"
                                              "dt 0.016666666666666666 x3\ndt 0.02\n# end",
                                          "r.txt", error);
  ASSERT_TRUE(s) << error;
  // The two dt lines do not become steps. They go to frameTimes, where a count such as x3 covers
  // several frames: 3 + 1 gives the 4 recorded frames.
  ASSERT_EQ(s->steps.size(), 2u);
  EXPECT_EQ(s->steps[0].text, odd);
  EXPECT_EQ(s->steps[1].finger, std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(s->steps[1].bot);
  EXPECT_EQ(s->steps[1].pos, glm::dvec2(540.25, 0.5));
  EXPECT_EQ(s->frameTimes, (std::vector<Script::FrameTimes>{{1.0 / 60, 3}, {0.02, 1}}));
  EXPECT_EQ(s->RecordedFrames(), 4u);
  // The script is moved into the runner, so s is not read after this line.
  ScriptRunner runner(std::move(*s), {});
  // The second argument of FrameTime is returned for frames without a recorded time, here frame 5
  // past the end and frame 0, since frames count from 1. Frame 2 is asked for after 5 to show that
  // going back works. The times are compared exactly, so writing and reading must not change a
  // digit.
  for (const auto& [frame, want] : std::vector<std::pair<std::uint64_t, double>>{
           {1, 1.0 / 60}, {3, 1.0 / 60}, {4, 0.02}, {5, -1}, {2, 1.0 / 60}, {0, -1}})
    EXPECT_EQ(runner.FrameTime(frame, -1), want) << "frame " << frame;
  // Lengths 0 to 6 cover empty input and each remainder of three, which decides the base64
  // padding. The byte values start at 0xF0 and wrap past 255 to 5 at the fourth byte, so high and
  // low values both occur.
  for (std::size_t n = 0; n < 7; ++n) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(0xF0 + i * 7));
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes) << n;
  }
}

// One number after up or cancel is a finger, while three are a place and a finger. A lift without
// a place uses the finger's own last position, so each finger has to be followed separately.
TEST(ScriptTest, RawTouchesTakeAPlaceAndAFingerAndLiftWhereTheyLastWere) {
  std::string error;
  const std::optional<Script> s = Script::Parse(
      "touch down 10 20\ntouch move 30 40.5\ntouch down 5 6 2\ntouch up\ntouch move 7 8 2\ntouch cancel 2\n"
      "touch up 1 2 9\n",
      "t.txt", error);
  ASSERT_TRUE(s) << error;
  struct Want {
    InputEventType type;
    glm::dvec2 pos;
    std::int64_t finger;
  };
  // Finger 0 lifts at 30, 40.5 although finger 2 went down elsewhere in between. Finger 9 was
  // never down, yet its lift is accepted because the line gives a place.
  const Want want[] = {{InputEventType::TouchBegin, {10, 20}, 0}, {InputEventType::TouchMove, {30, 40.5}, 0},
                       {InputEventType::TouchBegin, {5, 6}, 2},   {InputEventType::TouchEnd, {30, 40.5}, 0},
                       {InputEventType::TouchMove, {7, 8}, 2},    {InputEventType::TouchCancel, {7, 8}, 2},
                       {InputEventType::TouchEnd, {1, 2}, 9}};
  ASSERT_EQ(s->steps.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s->steps[i].op, Script::Op::Touch);
    EXPECT_EQ(s->steps[i].touch, want[i].type);
    EXPECT_EQ(s->steps[i].pos, want[i].pos);
    EXPECT_EQ(s->steps[i].finger, want[i].finger);
  }
}

// A menu on a portrait phone screen, played by scripts through the real input and UI systems.
struct MenuFixture {
  // The engine is declared first because the two systems below are added to it during
  // initialisation. It takes them over, and the fixture keeps plain pointers.
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  UISystem* ui = engine.AddSystem(std::make_unique<UISystem>());
  GameObject* canvas = nullptr;
  GameObject* hidden = nullptr;
  Slider* volume = nullptr;
  InputField* field = nullptr;
  // Buttons A and B both add to same, so a single check can tell that neither was pressed.
  int play = 0, quit = 0, same = 0;
  std::vector<std::string> clicks;

  MenuFixture() {
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    // The menu covers the whole 1080 by 1920 screen, so the positions of its children are also
    // screen positions, measured upward from the bottom left. Scripts and the widget dump measure
    // down from the top instead.
    GameObject* menu = Element("Menu", canvas, {540, 960}, {1080, 1920});
    Button("PlayButton", menu, {540, 1200}, "Start", &play);
    Button("Quit", menu, {540, 900}, "Leave", &quit);
    // The two names differ but the labels are equal, so a tap on the label cannot decide between
    // them.
    Button("A", menu, {300, 600}, "Same", &same);
    Button("B", menu, {780, 600}, "Same", &same);
    GameObject* vol = Element("Volume", menu, {540, 300}, {600, 60});
    vol->AddComponent<Image>();
    volume = vol->AddComponent<Slider>();
    volume->SetValue(0.25f);
    hidden = Element("Settings", canvas, {540, 960}, {800, 800});
    Button("Close", hidden, {540, 960}, "Close", nullptr);
    // Hidden after its button is built. Close therefore exists in the tree but must not be found
    // by a tap or a dump.
    hidden->SetActive(false);
    GameObject* name = Element("Name", menu, {540, 450}, {600, 100});
    name->AddComponent<Image>();
    field = name->AddComponent<InputField>();
    // Present and active but fully transparent, which is a second way for an element to count as
    // not visible.
    GameObject* faded = Element("Faded", canvas, {540, 100}, {200, 100});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0);
    faded->AddComponent<Image>();
  }
  GameObject* Element(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
    GameObject* go = engine.CreateObject(name, &parent->GetTransform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->Place({0, 0}, centre, size);
    rt->SetPivot({0.5f, 0.5f});
    return go;
  }
  // Builds a button with an image to catch presses and a child text as its label. A null count is
  // allowed, and the click is still logged by name.
  void Button(const char* name, GameObject* parent, glm::vec2 centre, const char* label, int* count) {
    GameObject* go = Element(name, parent, centre, {400, 160});
    go->AddComponent<Image>();
    // The full name is needed because inside this struct Button means the method.
    auto* b = go->AddComponent<starvane::Button>();
    // Keeps the name pointer, not a copy, so callers pass string literals. It also keeps this, so
    // the fixture must stay where it was built.
    b->onClick.AddListener([this, name, count] {
      clicks.push_back(name);
      if (count) ++*count;
    });
    GameObject* text = engine.CreateObject("Label", &go->GetTransform());
    text->AddComponent<Text>()->SetText(label);
  }
  // A full-screen panel drawn over the menu from `bottom` pixels up (an image: it catches presses).
  void Cover(float bottom) {
    // For bottom = 880 the centre is (1920 + 880) / 2 = 1400 and the height 1040, so the panel
    // spans 880 to 1920. It is added after the menu and is therefore drawn above it.
    GameObject* panel = Element("Panel", canvas, {540, (1920 + bottom) / 2}, {1080, 1920 - bottom});
    panel->AddComponent<Image>();
  }
  // The run loop: the session's steps before each frame, at 1/60 s (or the recorded times).
  long long Play(Session& session, long long limit = 3600) {
    long long frames = 0;
    while (frames < limit) {
      double dt = 1.0 / 60;
      if (!session.BeforeFrame(engine, dt, false)) break;
      engine.RunFrame(dt);
      session.AfterFrame(dt);
      ++frames;
    }
    return frames;
  }
};

// Parses a script and sets the runner to end the session after its last step, so that Play returns
// on its own. If the text does not parse, the test is marked as failed and an empty script is
// used, which avoids reading an absent value.
std::unique_ptr<ScriptRunner> Runner(const std::string& text) {
  std::string error;
  std::optional<Script> s = Script::Parse(text, "menu.txt", error);
  EXPECT_TRUE(s) << error;
  auto runner = std::make_unique<ScriptRunner>(s ? std::move(*s) : Script{}, ScriptRunner::Hooks{});
  runner->endWhenFinished = true;
  return runner;
}

TEST(ScriptRunnerTest, TapsAWidgetByNameOrLabelInAnyCaseOrByPosition) {
  MenuFixture m;
  Session session;
  // The quit button's centre is 900 px up from the bottom: 1020 px down from the top.
  session.runner = Runner("tap playbutton\ntap LEAVE\ntap 540 1020\nat 1 tap Start\n");
  m.Play(session);
  EXPECT_EQ(session.runner->ExitCode(), 0);
  EXPECT_EQ(m.clicks, (std::vector<std::string>{"PlayButton", "Quit", "Quit", "PlayButton"}));
  EXPECT_GE(m.engine.FrameCount(), 60u) << "the last tap waited for its time";
}

TEST(ScriptRunnerTest, ATapThatMatchesNoneOrSeveralWidgetsStopsTheScriptWithItsLine) {
  for (const char* text : {"tap Start\ntap Close\ntap Start\n", "tap Start\ntap same\n"}) {
    MenuFixture m;
    Session session;
    session.runner = Runner(text);
    ::testing::internal::CaptureStderr();
    m.Play(session);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(session.runner->ExitCode(), 1);
    EXPECT_EQ(err.rfind("menu.txt:2: ", 0), 0u) << err;
    // The first script ends with another tap on Start. A count of 1 instead of 2 shows that the
    // runner stopped at the failed line.
    EXPECT_EQ(m.play, 1) << "the steps before ran, none after";
    EXPECT_EQ(m.same, 0);
    // The two failures give different help: an ambiguous tap lists the paths of the matches, a tap
    // without a match lists the buttons that could be tapped.
    if (std::string(text).find("same") != std::string::npos) {
      EXPECT_NE(err.find("Canvas/Menu/A, Canvas/Menu/B"), std::string::npos) << err;
    } else {
      EXPECT_NE(err.find("(buttons: Start, Leave, Same, Same"), std::string::npos)
          << "a hidden panel's button is no match";
    }
  }
}

TEST(ScriptRunnerTest, RawTouchLinesTakeAFrameEachThroughTheInputAndTheUi) {
  MenuFixture m;
  // The menu's slider does not take input until this is set; the dump test sees the same slider as
  // a mere bar.
  m.volume->SetInteractable(true);
  Session session;
  // The volume bar spans 240 to 840 px; its centre is 1620 px down.
  session.runner = Runner("touch down 300 1620 4\ntouch move 700 1620 4\ntouch up 4\n");
  EXPECT_EQ(m.Play(session), 3) << "one frame each";
  EXPECT_EQ(session.runner->ExitCode(), 0);
  // The lift gives no place, so it happens at x = 700. On a bar from 240 to 840 that is 460 / 600,
  // about 0.77, well away from the starting 0.25.
  EXPECT_NEAR(m.volume->Value(), (700.0f - 240.0f) / 600.0f, 0.01f) << "lifted where it last moved to";
  // A lifted finger is still listed during the frame in which it ends, which is why one touch
  // remains after the last frame.
  ASSERT_EQ(m.input->Count(), 1);
  EXPECT_EQ(m.input->Touches()[0].phase, TouchPhase::Ended) << "lifted in the last frame";
}

TEST(ScriptRunnerTest, TextTypedRightBeforeATapStaysInTheField) {
  MenuFixture m;
  Session session;
  // The tap on Start takes the focus from the field directly after the typing. The text has to
  // reach the field before that, or it would be lost.
  session.runner = Runner("tap Name\ntype \"abc\"\ntap Start\n");
  m.Play(session);
  EXPECT_EQ(session.runner->ExitCode(), 0);
  EXPECT_EQ(m.field->Value(), "abc");
  EXPECT_EQ(m.play, 1);
  EXPECT_FALSE(m.field->IsFocused()) << "the tap elsewhere ended the edit";
}

TEST(ScriptRunnerTest, APanelOverAWidgetKeepsTapsByNameAndByPlaceAway) {
  MenuFixture m;
  // Over everything from 880 px up: Start is covered whole, Leave (820 to 980) but its bottom.
  m.Cover(880);
  // A note on the panel: no widget, but nothing over it either.
  m.Element("Note", m.canvas, {540, 1500}, {400, 100})->AddComponent<Text>()->SetText("Note");
  Session session;
  session.runner = Runner("tap Leave\ntap 540 720\ntap Note\ntap Start\n");
  ::testing::internal::CaptureStderr();
  m.Play(session);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(session.runner->ExitCode(), 1);
  EXPECT_EQ(m.quit, 1) << "Leave is tapped where a finger reaches it";
  EXPECT_EQ(m.play, 0) << "neither by place nor by name";
  EXPECT_EQ(err.rfind("menu.txt:4: \"Start\" (Canvas/Menu/PlayButton) is covered", 0), 0u) << err;
  EXPECT_NE(err.find("(buttons: Leave, Same, Same, Name)"), std::string::npos) << "only what a finger reaches: " << err;
  // Checked outside the script, directly on the UI: the covered button is refused and no input
  // event is left waiting for a later frame.
  EXPECT_FALSE(UIQuery::Click("Canvas/Menu/PlayButton")) << "the UI's own tap refuses it too";
  EXPECT_EQ(m.input->QueuedCount(), 0u) << "and queues nothing";
}

TEST(ScriptRunnerTest, WaitUntilAScreenShowsOrStopsAtItsTimeout) {
  MenuFixture m;
  std::vector<std::string> shown = {"UIIntroMenu"};
  std::string error;
  std::optional<Script> s = Script::Parse(
      "wait-until screen hangar\ntap Start\nwait-until screen Settings timeout 0.5\ntap Leave\n", "wait.txt", error);
  ASSERT_TRUE(s) << error;
  ScriptRunner::Hooks hooks;
  // Captures the list by reference, so the assignment further down changes what the runner sees
  // while it waits.
  hooks.screens = [&] { return shown; };
  Session session;
  session.runner = std::make_unique<ScriptRunner>(std::move(*s), hooks);
  // These 30 frames are run by hand because Play would go on to its limit while the script is
  // still waiting. The session must want to continue through each of them.
  for (int i = 0; i < 30; ++i) {
    double dt = 1.0 / 60;
    ASSERT_TRUE(session.BeforeFrame(m.engine, dt, false));
    m.engine.RunFrame(dt);
    session.AfterFrame(dt);
  }
  EXPECT_EQ(m.play, 0) << "still waiting for the hangar";
  shown = {"UIMenuOverlay", "UIHangar"};  // the UI prefix may be left out
  ::testing::internal::CaptureStderr();
  // Now hangar matches UIHangar, without the prefix and in another case. Settings never shows, so
  // its timeout ends the session and the tap on Leave does not happen.
  const long long frames = m.Play(session);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(m.play, 1);
  EXPECT_EQ(m.quit, 0);
  EXPECT_EQ(session.runner->ExitCode(), 1);
  EXPECT_EQ(err, "wait.txt:3: screen \"Settings\" did not show within 0.5 s (shown: UIMenuOverlay, UIHangar)\n");
  // The half second of the timeout is 30 frames at 1/60 s, and with two for the tap that makes 32.
  EXPECT_NEAR(static_cast<double>(frames), 32, 2) << "two frames of tap, half a second of waiting";
}

TEST(UITreeTest, TheDumpHoldsTheVisibleWidgetsInDrawOrder) {
  MenuFixture m;
  // One frame is run before the dump so that the UI has been updated with the new elements.
  m.engine.RunFrame(1.0 / 60);
  const JsonParseResult parsed = ParseJson(VisibleWidgetsJson());
  ASSERT_TRUE(parsed.value) << parsed.error;
  const JsonValue* widgets = parsed.value->Find("widgets");
  // Stops the test unless there is exactly one root, since the lines below index into the list
  // without checking.
  ASSERT_TRUE(widgets && widgets->items.size() == 1);
  const JsonValue& canvas = widgets->items[0];
  EXPECT_EQ(canvas.Find("kind")->text, "canvas");
  const std::vector<JsonValue>& top = canvas.Find("children")->items;
  ASSERT_EQ(top.size(), 1u) << "the hidden panel and the faded element are not visible";
  const std::vector<JsonValue>& menu = top[0].Find("children")->items;
  std::vector<std::string> names;
  for (const JsonValue& w : menu) names.push_back(w.Find("name")->text);
  // The order is that in which the menu's children were added. Name comes last although Settings
  // was created before it, because Settings is not a child of the menu.
  EXPECT_EQ(names, (std::vector<std::string>{"PlayButton", "Quit", "A", "B", "Volume", "Name"}));
  const JsonValue& play = menu[0];
  EXPECT_EQ(play.Find("kind")->text, "button");
  EXPECT_EQ(play.Find("label")->text, "Start");
  EXPECT_EQ(play.Find("interactable")->kind, JsonKind::Boolean);
  EXPECT_TRUE(play.Find("interactable")->boolean);
  // [x, y, w, h] from the top-left: centre 540, 1200 up of 1920 is 720 down.
  const std::vector<JsonValue>& rect = play.Find("rect")->items;
  ASSERT_EQ(rect.size(), 4u);
  // The left edge is 540 - 200 = 340 and the top edge 720 - 80 = 640. The numbers are compared as
  // text, so whole values must be written without decimals.
  EXPECT_EQ(rect[0].text + " " + rect[1].text + " " + rect[2].text + " " + rect[3].text, "340 640 400 160");
  EXPECT_EQ(play.Find("children")->items[0].Find("kind")->text, "text");
  const JsonValue& volume = menu[4];
  EXPECT_EQ(volume.Find("kind")->text, "slider");
  EXPECT_EQ(volume.Find("value")->text, "0.25");
  EXPECT_FALSE(volume.Find("interactable")->boolean) << "a bar, not a control";
}

// Plays a script while recording it, then feeds the recording to a fresh menu. Equal clicks, frame
// count and slider value show that the recording holds all that the outcome depended on.
TEST(ScriptRunnerTest, ARecordedSessionReplaysToTheSameClicksFramesAndValues) {
  starvane::testing::ScratchDir dir("session");
  const std::string path = dir.Path() + "/rec.txt";
  std::vector<std::string> clicks;
  long long frames = 0;
  {
    // The inner block destroys the first menu and session before the second are built. The clicks
    // and frame count are declared outside it so that they can be compared afterwards.
    MenuFixture m;
    m.volume->SetInteractable(true);
    Session session;
    // Mixes taps, a key, a swipe, raw touches and waits, so each kind of input goes through the
    // recorder. The drag ends at x = 720, which is (720 - 240) / 600 = 0.8 of the bar.
    session.runner = Runner(
        "tap start\nkey Left\nswipe up-left\n# drag the volume\ntouch down 300 1620 7\n"
        "at frame 40 touch move 700 1620 7\nat frame 41 touch up 720 1620 7\nwait 0.5\n"
        "tap Leave\n");
    SessionRecorder::Start start;
    start.screen = m.input->ScreenSizePixels();
    session.recorder = std::make_unique<SessionRecorder>(start);
    session.recordPath = path;
    // The recorder listens to the input system itself, so it sees the events that the script's
    // steps cause. It is detached again before the session finishes, and no longer called after
    // that.
    m.input->SetObserver(session.recorder.get());
    frames = m.Play(session);
    m.input->SetObserver(nullptr);
    ASSERT_EQ(session.Finish(frames, 0), 0);
    clicks = m.clicks;
    EXPECT_EQ(clicks, (std::vector<std::string>{"PlayButton", "Quit"}));
    EXPECT_NEAR(m.volume->Value(), 0.8f, 0.01f);
  }
  std::string error;
  std::optional<Script> rec = Script::Load(path, error);
  ASSERT_TRUE(rec) << error;
  MenuFixture m;
  m.volume->SetInteractable(true);
  Session replay;
  replay.replay = true;
  replay.runner = std::make_unique<ScriptRunner>(std::move(*rec), ScriptRunner::Hooks{});
  // The replay must not stop at its last input event. The original ran for a known number of
  // frames, and the comparison below requires the replay to run for just as many.
  replay.runner->endWhenFinished = false;
  EXPECT_EQ(m.Play(replay), frames);
  EXPECT_EQ(m.clicks, clicks);
  EXPECT_NEAR(m.volume->Value(), 0.8f, 0.01f);
}

}  // namespace
