/*
 * Plays a script into the engine's input frame by frame, and writes a live session out in the same
 * text form so that it can be replayed. Before each frame the session lets the runner carry out
 * the steps that are due, swaps in the recorded frame time on replay, and hands the final time to
 * the recorder. Runner and recorder both call the coming frame FrameCount() + 1, and both flip y,
 * since scripts measure it from the top and input from the bottom. The runner's clock moves only
 * in AfterFrame, so waits are measured in the frame times fed to it. At the end come the widget
 * dump and the recording, and a failure in either or in the script makes the exit code non-zero.
 */
#include "tools/Session.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Files.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITree.h"

namespace starvane {
namespace {

// Frames of the scripted gestures: a tap is down and up in successive frames, a swipe a tenth of
// a second of movement at 60 fps.
constexpr int kSwipeFrames = 6;
constexpr float kSwipeLength = 0.25f;  // of the screen's shorter side

// Seventeen significant digits are enough to read any finite double back to the same value, which
// exact replay of times and positions rests on. The longest such text has 24 characters (sign,
// point and a three-digit exponent included), so 40 bytes leave room.
std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The lengths are compared first, so a prefix is no match: "Play" against "Playing" fails before a
// letter is read. Passing the length also keeps strncasecmp inside views that have no terminator.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A unit vector in input space, where y grows upwards. Diagonals use 1/sqrt(2) on each axis, so a
// diagonal swipe is as long as a straight one. None gives zero, a swipe that stays where it
// started.
glm::vec2 SwipeVector(SwipeDirection d) {
  constexpr float k = 0.70710678f;
  switch (d) {
    case SwipeDirection::Left:
      return {-1, 0};
    case SwipeDirection::Right:
      return {1, 0};
    case SwipeDirection::Up:
      return {0, 1};
    case SwipeDirection::Down:
      return {0, -1};
    case SwipeDirection::UpLeft:
      return {-k, k};
    case SwipeDirection::UpRight:
      return {k, k};
    case SwipeDirection::DownLeft:
      return {-k, -k};
    case SwipeDirection::DownRight:
      return {k, -k};
    case SwipeDirection::None:
      break;
  }
  return {0, 0};
}

// The widget a tap on `w` reaches: the nearest button, slider or field at or above it.
ObjectId TapTarget(const UIWidget& w) {
  auto* go = static_cast<GameObject*>(ObjectRegistry::Resolve(w.object));
  Selectable* sel = nullptr;
  ScrollList* scroll = nullptr;
  if (go) UISystem::FindHandlers(go, &sel, &scroll);
  // A button and the text inside it can lead to the same target; TapWidget compares the ids
  // returned here to count them once. With no handler found, or the object gone, the widget stands
  // for itself.
  return sel ? sel->GetGameObject()->GetId() : w.object;
}

// Whether `shown` holds the screen `name` (any case, the "UI" prefix optional).
bool Lists(const std::vector<std::string>& shown, const std::string& name) {
  return std::any_of(shown.begin(), shown.end(), [&](const std::string& n) {
    // The prefix has to leave at least one letter: "UIShop" is found by "shop" as well as by
    // "uishop", while a screen called just "UI" is found only by its whole name.
    const bool prefixed = n.size() > 2 && SameText(std::string_view(n).substr(0, 2), "UI");
    return SameText(n, name) || (prefixed && SameText(std::string_view(n).substr(2), name));
  });
}

bool SameId(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }

}  // namespace

// Runner

ScriptRunner::ScriptRunner(Script script, Hooks hooks)
    : script_(std::move(script)), hooks_(std::move(hooks)), recordedFrames_(script_.RecordedFrames()) {}

// Frame times are kept as runs of equal values, so this walks runs and not frames. With runs of 3,
// 2 and 5 frames, frame 4 passes the first (4 > 0 + 3), sets runStart_ to 3 and takes the second
// run's time; frame 5 stays there, and frame 6 moves on to the third (6 > 3 + 2).
double ScriptRunner::FrameTime(std::uint64_t frame, double fallback) {
  // Frames are asked for in order: the run that holds the frame is found from the last one.
  const std::vector<Script::FrameTimes>& runs = script_.frameTimes;
  if (frame < 1) return fallback;
  // A frame before the remembered run starts the walk over from the first one, so asking out of
  // order costs time but gives the same answer.
  if (frame <= runStart_) {
    runIndex_ = 0;
    runStart_ = 0;
  }
  while (runIndex_ < runs.size() && frame > runStart_ + runs[runIndex_].count) runStart_ += runs[runIndex_++].count;
  // Past the last run the caller's own time is used, so a replay can go on after its recorded
  // times run out.
  return runIndex_ < runs.size() ? runs[runIndex_].seconds : fallback;
}

// Nothing clears failed_ again: from here on BeforeFrame answers false and ExitCode gives 1.
void ScriptRunner::Fail(const Script::Step& step, const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", script_.name.c_str(), step.line, message.c_str());
  failed_ = true;
}

// On a screen 1920 high, y = 200 from the top becomes 1720 from the bottom. The height is asked
// for at each call, so a screen step has to run before the touches that were recorded under its
// size.
glm::vec2 ScriptRunner::ToInput(glm::dvec2 p) const {
  // In doubles, so a recorded position comes back to the same float.
  const double h = static_cast<double>(Input::ScreenSize().y);
  return {static_cast<float>(p.x), static_cast<float>(h - p.y)};
}

void ScriptRunner::Queue(const InputEvent& e, bool bot) {
  Input* in = Input::Current();
  if (!in) return;
  // The origin is a setting of the input object and not part of the event, so it is set before
  // Push and put back to 0 after it; left on, later events from elsewhere would carry the bot's
  // mark. Only marked events are tallied.
  if (bot) {
    in->SetOrigin(Autoplay::kOrigin);
    Autoplay::Tally(e, tally_);
  }
  in->Push(e);
  in->SetOrigin(0);
}

// Limits left by earlier steps are tested first, then the step's own condition. The 1e-9 absorbs
// rounding in the summed clock: sixty frames of 1/60 s may add up to a hair under 1, and a wait of
// 1 s would then take a frame too many.
bool ScriptRunner::Due(const Engine& engine, const Script::Step& step) const {
  const std::uint64_t next = engine.FrameCount() + 1;
  if (next < busyUntil_ || clock_ + 1e-9 < waitUntil_) return false;
  switch (step.when) {
    case Script::When::AtFrame:
      // Not a test for equality: a step held back by an earlier gesture still runs once that is
      // over.
      return next >= static_cast<std::uint64_t>(step.frame);
    case Script::When::AtTime:
      return clock_ + 1e-9 >= step.time;
    case Script::When::Next:
      break;
  }
  return true;
}

// The steps run before FramesSpent is asked, so a closing quit line due in this frame ends the run
// before it can be reported as absent.
bool ScriptRunner::BeforeFrame(Engine& engine) {
  if (failed_ || quit_) return false;
  if (!RunDueSteps(engine)) return false;
  if (endWhenFramesSpent && FramesSpent(engine)) return false;
  if (!Finished() || !endWhenFinished) return true;
  // The last gesture finishes before a headless script ends.
  return engine.FrameCount() + 1 < busyUntil_ || clock_ + 1e-9 < waitUntil_;
}

// Any number of steps can run before one frame; the loop stops at the first that is not due, has
// to wait, fails or quits. True means that the frame may run.
bool ScriptRunner::RunDueSteps(Engine& engine) {
  while (next_ < script_.steps.size()) {
    const Script::Step& step = script_.steps[next_];
    if (!waiting_ && !Due(engine, step)) return true;
    const Outcome o = Run(engine, step);
    if (o == Outcome::Fail) return false;
    if (o == Outcome::Wait) return true;
    // The place moves on only after success: a step that waits is run again before the next frame,
    // and a failed one stays the current step.
    ++next_;
    if (quit_) return false;
  }
  return true;
}

bool ScriptRunner::FramesSpent(const Engine& engine) const {
  // A recording ends with its quit line, in the frame after its last; one cut short ends once
  // it has nothing more to give: its frame times, or without them its lines.
  const std::uint64_t recorded = recordedFrames_;
  // With recorded times for 300 frames the run goes on while fewer than 300 have run, whatever
  // steps are left. Without recorded times the end of the steps decides.
  if (recorded > 0 ? engine.FrameCount() < recorded : !Finished()) return false;
  // The text counting the unplayed lines is a temporary that lives until this call is over, so the
  // pointer taken from it holds while it is printed.
  std::fprintf(stderr,
               "%s: the recording ends after %llu frames without its closing quit line%s; the replay stops there\n",
               script_.name.c_str(), static_cast<unsigned long long>(engine.FrameCount()),
               Finished() ? "" : (" (" + std::to_string(script_.steps.size() - next_) + " lines not played)").c_str());
  return true;
}

// Carries out one step and tells RunDueSteps how to go on. Only a wait for a screen answers Wait;
// the other steps finish at once and hold back their successors through busyUntil_ or waitUntil_.
ScriptRunner::Outcome ScriptRunner::Run(Engine& engine, const Script::Step& s) {
  using Op = Script::Op;
  switch (s.op) {
    case Op::TapName:
      return TapWidget(s);
    case Op::TapAt:
    case Op::Swipe:
      return Gesture(engine, s);
    case Op::Key:
    case Op::KeyDown:
    case Op::KeyUp:
    case Op::KeyRepeat:
      return PressKey(engine, s);
    case Op::Type:
      return TypeText(s);
    case Op::Wait:
      // The step itself is done at once; the pause comes from Due, which holds the next step until
      // the clock gets here.
      waitUntil_ = clock_ + s.seconds;
      return Outcome::Done;
    case Op::WaitScreen:
      return WaitForScreen(engine, s);
    case Op::Screenshot:
    case Op::DumpUi:
      return WriteFile(engine, s);
    case Op::Report:
      if (hooks_.report) hooks_.report();
      return Outcome::Done;
    case Op::Quit:
      // Only a flag: RunDueSteps sees it right after this step, so later steps do not run even if
      // they are due.
      quit_ = true;
      return Outcome::Done;
    case Op::Touch:
    case Op::Pointer:
    case Op::Scroll:
    case Op::ReleaseAll:
      return RawEvent(engine, s);
    case Op::AppPause:
    case Op::AppResume:
      engine.NotifyApplicationPause(s.op == Op::AppPause);
      return Outcome::Done;
    case Op::Screen:
      // ToInput takes the height from Input, so touch steps after this one are converted with the
      // new size.
      if (Input* in = Input::Current()) in->SetScreenSize(s.size.x, s.size.y);
      return Outcome::Done;
  }
  return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::Gesture(const Engine& engine, const Script::Step& s) {
  const std::uint64_t next = engine.FrameCount() + 1;
  if (s.op == Script::Op::TapAt) {
    const glm::vec2 p = ToInput(s.pos);
    Queue(InputEvent::MakeTouch(InputEventType::TouchBegin, kFinger, p), s.bot);
    Input::Inject(InputEvent::MakeTouch(InputEventType::TouchEnd, kFinger, p), 1);
    // Press in frame 10, release in frame 11: the next step is held until frame 12, so two taps in
    // a row cannot overlap on the one scripted finger.
    busyUntil_ = next + 2;
    return Outcome::Done;
  }
  const glm::vec2 screen = Input::ScreenSize();
  const glm::vec2 from = screen * 0.5f;
  // A swipe starts at the centre and covers a quarter of the shorter side: on a screen of 1080 by
  // 1920 that is 270 units, so a swipe up goes from (540, 960) to (540, 1230).
  const glm::vec2 to = from + SwipeVector(s.direction) * (std::min(screen.x, screen.y) * kSwipeLength);
  ScriptedInput::Swipe(from, to, kSwipeFrames, kFinger);
  // Six frames and one more: a swipe begun in frame 10 lets the next step run in frame 17.
  busyUntil_ = next + kSwipeFrames + 1;
  return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::PressKey(const Engine& engine, const Script::Step& s) {
  switch (s.op) {
    case Script::Op::Key:
      Queue(InputEvent::MakeKey(InputEventType::KeyDown, s.key), s.bot);
      Input::Inject(InputEvent::MakeKey(InputEventType::KeyUp, s.key), 1);
      // The same limit as for a tap, as the coming frame is FrameCount() + 1: press, release, and
      // the next step in the third frame.
      busyUntil_ = engine.FrameCount() + 3;
      break;
    case Script::Op::KeyDown:
      Queue(InputEvent::MakeKey(InputEventType::KeyDown, s.key), s.bot);
      // A down, up or repeat of its own sets no limit, so key lines recorded for one frame all go
      // in before that frame.
      break;
    case Script::Op::KeyUp:
      Queue(InputEvent::MakeKey(InputEventType::KeyUp, s.key), s.bot);
      break;
    default:
      Queue(InputEvent::MakeKey(InputEventType::KeyRepeat, s.key), s.bot);
      break;
  }
  return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::TypeText(const Script::Step& s) {
  // Split as the scripted input does: each event holds at most 31 bytes.
  std::string_view rest = s.text;
  while (!rest.empty()) {
    const InputEvent e = InputEvent::MakeText(rest);
    // The length the event kept tells how far to advance: 70 plain letters go out as 31, 31 and 8.
    const std::size_t n = std::char_traits<char>::length(e.text);
    // An event that took nothing would leave the rest as it was, and the loop would never end.
    if (n == 0) break;
    Queue(e, s.bot);
    rest.remove_prefix(n);
  }
  return Outcome::Done;
}

// Called before every frame while the wait lasts, so its state lives in the runner: waiting_,
// deadline_ and shownSince_.
ScriptRunner::Outcome ScriptRunner::WaitForScreen(const Engine& engine, const Script::Step& s) {
  // The deadline is set on the first call only; set at each look, it would move ahead with the
  // clock and never be reached.
  if (!waiting_) {
    waiting_ = true;
    deadline_ = clock_ + s.seconds;
  }
  // A screen counts once it has been on show through a whole frame: a scene's screens are
  // in their stored state until its components start, and a menu then hides all but one.
  const std::vector<std::string> shown = hooks_.screens ? hooks_.screens() : std::vector<std::string>{};
  // First seen at a frame count of 40, the screen passes at 41, when a whole frame has run with it
  // up. If it is gone at a look in between, the count starts over.
  if (!Lists(shown, s.text)) {
    shownSince_ = kNever;
  } else if (shownSince_ == kNever) {
    shownSince_ = engine.FrameCount();
  } else if (engine.FrameCount() > shownSince_) {
    waiting_ = false;
    // Cleared for the next wait, which would otherwise find an old frame count and pass at its
    // first look.
    shownSince_ = kNever;
    return Outcome::Done;
  }
  // The screen is looked at before the deadline, so one that qualifies at the last moment still
  // counts.
  if (clock_ + 1e-9 < deadline_) return Outcome::Wait;
  waiting_ = false;
  std::string list;
  for (const std::string& n : shown) list += (list.empty() ? "" : ", ") + n;
  char secs[32];
  std::snprintf(secs, sizeof secs, "%g", s.seconds);
  Fail(s,
       "screen \"" + s.text + "\" did not show within " + secs + " s (shown: " + (list.empty() ? "none" : list) + ")");
  return Outcome::Fail;
}

ScriptRunner::Outcome ScriptRunner::WriteFile(const Engine& engine, const Script::Step& s) {
  std::string error;
  if (s.op == Script::Op::Screenshot) {
    // Stands as the message when there is no hook to call; a hook that fails can put its own
    // reason here.
    error = "screenshots need the window";
    if (!hooks_.screenshot || !hooks_.screenshot(s.text, error)) {
      Fail(s, error);
      return Outcome::Fail;
    }
    busyUntil_ = engine.FrameCount() + 2;  // the capture is of the next frame
    return Outcome::Done;
  }
  // The dump is taken at once, so it shows the widgets as they are before the coming frame, and
  // the next step need not wait.
  const std::string json = VisibleWidgetsJson();
  if (!Files::WriteAtomic(s.text, json.data(), json.size(), &error)) {
    Fail(s, "cannot write " + s.text + ": " + error);
    return Outcome::Fail;
  }
  return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::RawEvent(const Engine& engine, const Script::Step& s) {
  switch (s.op) {
    case Script::Op::Touch:
      // Written without a frame, a down and a move on two lines go into frames 10 and 11; recorded
      // lines that both name frame 10 go in together.
      Queue(InputEvent::MakeTouch(s.touch, s.finger, ToInput(s.pos)), s.bot);
      // Each touch line is a frame of its own; a recording's lines keep the frames they name.
      if (s.when != Script::When::AtFrame) busyUntil_ = engine.FrameCount() + 2;
      break;
    case Script::Op::Pointer:
      Queue(InputEvent::MakePointer(ToInput(s.pos)), s.bot);
      break;
    case Script::Op::Scroll:
      Queue(InputEvent::MakeScroll(static_cast<float>(s.amount)), s.bot);
      break;
    default:
      Queue(InputEvent::MakeReleaseAll(), s.bot);
      break;
  }
  return Outcome::Done;
}

// Taps only when exactly one distinct target with this name or label is in reach; otherwise the
// script ends with a message that lists the candidates.
ScriptRunner::Outcome ScriptRunner::TapWidget(const Script::Step& s) {
  const std::vector<UIWidget> widgets = VisibleWidgets();
  const UISystem* ui = UISystem::Current();
  const UIRect screen{{0.0f, 0.0f}, Input::ScreenSize()};
  // Where a finger reaches the widget that takes a tap on `w`, if anywhere: a widget under a
  // panel is out of reach, as it is for a person.
  const auto reach = [&](const UIWidget& w) -> std::optional<glm::vec2> {
    if (!ui) return std::nullopt;
    // Cutting the widget down to the screen keeps the point on the glass for a widget that is
    // partly outside it.
    return ui->ReachablePoint(static_cast<GameObject*>(ObjectRegistry::Resolve(w.object)),
                              UIRect::Intersect(w.rect, screen));
  };
  // These point into `widgets`, which must stay unchanged while they are in use.
  std::vector<const UIWidget*> matches, covered;
  std::vector<ObjectId> targets;
  std::optional<glm::vec2> point;
  for (const UIWidget& w : widgets) {
    if (!SameText(w.name, s.text) && !SameText(w.label, s.text)) continue;
    const ObjectId target = TapTarget(w);
    // A button called "Play" with a text "Play" inside it has one target, so it is one match and
    // not an ambiguous two.
    if (std::any_of(targets.begin(), targets.end(), [&](ObjectId t) { return SameId(t, target); })) continue;
    targets.push_back(target);
    // Tap the widget that takes the tap where it is listed, else the element that matched.
    const UIWidget* at = &w;
    for (const UIWidget& o : widgets)
      if (SameId(o.object, target)) at = &o;
    if (std::optional<glm::vec2> p = reach(*at)) {
      matches.push_back(at);
      // Overwritten by each match but used only when there is a single one, so it is then that
      // match's point.
      point = p;
    } else {
      covered.push_back(at);
    }
  }
  // Covered widgets do not count against a tap: of two "OK" buttons, one under a panel, the free
  // one is tapped.
  if (matches.size() == 1) {
    Queue(InputEvent::MakeTouch(InputEventType::TouchBegin, kFinger, *point), s.bot);
    Input::Inject(InputEvent::MakeTouch(InputEventType::TouchEnd, kFinger, *point), 1);
    busyUntil_ = (Engine::Exists() ? Engine::Get().FrameCount() : 0) + 3;
    return Outcome::Done;
  }
  std::string list;
  if (!matches.empty()) {
    for (const UIWidget* w : matches) list += (list.empty() ? "" : ", ") + w->path;
    Fail(s, "\"" + s.text + "\" matches several widgets: " + list);
    return Outcome::Fail;
  }
  // As a hint, the message names what could be tapped now, by label where there is one.
  for (const UIWidget& w : widgets)
    if (w.interactable && reach(w)) list += (list.empty() ? "" : ", ") + (w.label.empty() ? w.name : w.label);
  const std::string buttons = " (buttons: " + (list.empty() ? std::string("none") : list) + ")";
  if (!covered.empty())
    Fail(s, "\"" + s.text + "\" (" + covered[0]->path + ") is covered by what is shown over it" + buttons);
  else
    Fail(s, "no visible widget is named or labelled \"" + s.text + "\"" + buttons);
  return Outcome::Fail;
}

// Recorder

SessionRecorder::SessionRecorder(Start start) : start_(std::move(start)) {
  entries_.reserve(4096);
  screen_ = start_.screen;
}

void SessionRecorder::Add(std::uint64_t frame, std::string text) {
  Entry entry;
  entry.frame = frame;
  entry.text = std::move(text);
  entries_.push_back(std::move(entry));
}

// The event is kept as it came, in input coordinates; Write turns it into text, because only there
// is the screen size of its frame known. The frame may lie ahead of the current one.
void SessionRecorder::Queued(const InputEvent& e, std::uint64_t frame, std::uint8_t origin) {
  Entry entry;
  entry.frame = frame;
  entry.event = e;
  entry.kind = Entry::Kind::Event;
  entry.bot = origin == Autoplay::kOrigin;
  entries_.push_back(std::move(entry));
}

void SessionRecorder::Resized(glm::ivec2 size, std::uint64_t frame) {
  Entry entry;
  entry.frame = frame;
  entry.kind = Entry::Kind::Screen;
  entry.size = size;
  entries_.push_back(std::move(entry));
}

void SessionRecorder::BeforeFrame(std::uint64_t frame, double dt, bool appPaused) {
  // Only a change is noted. The state starts as not paused, so a session that is never paused gets
  // no such line.
  if (appPaused != paused_) {
    paused_ = appPaused;
    Add(frame, appPaused ? "app pause" : "app resume");
  }
  // Only exactly equal times are merged, as the replay has to run each frame with its own time.
  // Frames of 0.25, 0.25 and 0.5 s become (0.25, 2) and (0.5, 1).
  if (!frameTimes_.empty() && frameTimes_.back().first == dt)
    ++frameTimes_.back().second;
  else
    frameTimes_.emplace_back(dt, 1);
}

// Undoes what ToInput does: on a screen 1920 high an input y of 1720 is written as 200. `screen`
// has to be the size in force at the event, not the latest one.
std::string SessionRecorder::Describe(const Entry& e, glm::ivec2 screen) {
  const double h = static_cast<double>(screen.y);
  auto at = [&](glm::vec2 p) { return Num(static_cast<double>(p.x)) + " " + Num(h - static_cast<double>(p.y)); };
  const InputEvent& ev = e.event;
  switch (ev.type) {
    case InputEventType::KeyDown:
      return "key " + std::string(KeyName(ev.key)) + " down";
    case InputEventType::KeyUp:
      return "key " + std::string(KeyName(ev.key)) + " up";
    case InputEventType::KeyRepeat:
      return "key " + std::string(KeyName(ev.key)) + " repeat";
    case InputEventType::TouchBegin:
      return "touch down " + at(ev.position) + " " + std::to_string(ev.finger);
    case InputEventType::TouchMove:
      return "touch move " + at(ev.position) + " " + std::to_string(ev.finger);
    case InputEventType::TouchEnd:
      return "touch up " + at(ev.position) + " " + std::to_string(ev.finger);
    case InputEventType::TouchCancel:
      return "touch cancel " + at(ev.position) + " " + std::to_string(ev.finger);
    case InputEventType::PointerMove:
      return "pointer " + at(ev.position);
    case InputEventType::Scroll:
      return "scroll " + Num(static_cast<double>(ev.position.y));
    case InputEventType::Text:
      return "type " + QuoteScriptText(ev.text);
    case InputEventType::ReleaseAll:
      return "release-all";
  }
  return "release-all";
}

bool SessionRecorder::Write(const std::string& path, std::uint64_t frames, std::string& error) const {
  std::string out =
      "# Starvane session: replay with `starvane --replay FILE` (add --headless to run it without a window)\n";
  out += "seed " + std::to_string(start_.seed) + "\n";
  if (!start_.scene.empty()) out += "scene " + start_.scene + "\n";
  out += "level " + std::to_string(start_.level) + "\n";
  if (!start_.ship.empty()) out += "ship " + start_.ship + "\n";
  if (start_.autoplay) out += "autoplay\n";
  // Base64 keeps a file of arbitrary bytes on a single line of the script.
  for (const Script::File& f : start_.files) out += "file " + f.name + " " + EncodeBase64(f.bytes) + "\n";
  // The count is left out for a single frame: (0.25, 3) gives "dt 0.25 x3" and (0.25, 1) gives "dt
  // 0.25".
  for (const auto& [dt, count] : frameTimes_)
    out += "dt " + Num(dt) + (count > 1 ? " x" + std::to_string(count) : std::string()) + "\n";
  // In frame order (input queued ahead, by a swipe or the bot, is for a later frame), converting
  // positions with the screen size in force in that order, as the replay will.
  std::vector<const Entry*> sorted;
  sorted.reserve(entries_.size() + 1);
  for (const Entry& e : entries_) sorted.push_back(&e);
  // The sort has to be stable: events of one frame keep the order in which they were queued, so a
  // press stays before its release.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->frame < b->frame; });
  glm::ivec2 screen = start_.screen;
  out += "at frame 1 screen " + std::to_string(screen.x) + " " + std::to_string(screen.y) + "\n";
  for (const Entry* e : sorted) {
    out += "at frame " + std::to_string(e->frame) + (e->bot ? " bot " : " ");
    if (e->kind == Entry::Kind::Screen) {
      screen = e->size;
      out += "screen " + std::to_string(screen.x) + " " + std::to_string(screen.y) + "\n";
    } else if (e->kind == Entry::Kind::Text) {
      out += e->text + "\n";
    } else {
      out += Describe(*e, screen) + "\n";
    }
  }
  // After 300 frames the quit is put at frame 301. The runner meets it when 300 frames have run,
  // so the replay runs just as many.
  out += "at frame " + std::to_string(frames + 1) + " quit\n";
  return Files::WriteAtomic(path, out.data(), out.size(), &error);
}

std::vector<Script::File> SnapshotDataDir(const std::string& dir) {
  std::vector<Script::File> files;
  std::error_code ec;
  std::vector<std::string> names;
  // With the error code passed in, a directory that cannot be opened gives an empty list and no
  // exception. Subdirectories are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    // The logs and the lock say nothing about the game; temporaries are writes under way.
    if (name.rfind("starvane.log", 0) == 0 || name == "starvane.lock" || name.find(".tmp") != std::string::npos)
      continue;
    names.push_back(name);
  }
  // The order of a directory listing is up to the file system; sorting makes equal directories
  // give equal recordings.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (std::optional<std::vector<std::uint8_t>> bytes = Files::Read(Files::Join(dir, name)))
      files.push_back({name, std::move(*bytes)});
  return files;
}

}  // namespace starvane

namespace starvane {

// The order counts: a step that ends the session does so before the frame is noted, and the
// recorder sees `dt` after the replay has replaced it, so recording a replay keeps the recorded
// times.
bool Session::BeforeFrame(Engine& engine, double& dt, bool appPaused) {
  if (runner && !runner->BeforeFrame(engine)) return false;
  const std::uint64_t frame = engine.FrameCount() + 1;
  if (replay && runner) dt = runner->FrameTime(frame, dt);
  if (recorder) recorder->BeforeFrame(frame, dt, appPaused);
  return true;
}

// One failure does not stop the rest: the dump and the recording are each tried, and either can
// turn the code into 1.
int Session::Finish(long long frames, int code) {
  if (runner && runner->ExitCode() != 0) code = runner->ExitCode();
  std::string error;
  if (!dumpUiPath.empty()) {
    const std::string json = VisibleWidgetsJson();
    if (!Files::WriteAtomic(dumpUiPath, json.data(), json.size(), &error)) {
      std::fprintf(stderr, "starvane: cannot write %s: %s\n", dumpUiPath.c_str(), error.c_str());
      code = 1;
    }
  }
  if (recorder && !recordPath.empty()) {
    // A negative count is raised to 0 first, since the unsigned cast would make it a huge frame
    // number in the quit line.
    if (!recorder->Write(recordPath, static_cast<std::uint64_t>(std::max(0LL, frames)), error)) {
      std::fprintf(stderr, "starvane: cannot write %s: %s\n", recordPath.c_str(), error.c_str());
      code = 1;
    }
  }
  return code;
}

}  // namespace starvane
