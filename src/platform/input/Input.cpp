/*
 * Turns queued input events into one snapshot of keys, touches, pointer, text and wheel per engine
 * frame. Push files each event under a target frame; BeginFrame clears what lasted one frame, ages
 * the touches, passes the due events to Apply in order and stops at the first one that must wait,
 * then settles the pointer and runs the swipe detector. The static functions read the instance in
 * current_, and ScriptedInput feeds the same queue through Inject. State read before BeginFrame
 * has run is still that of the previous frame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cstring>

namespace starvane {
namespace {

// Longest text kept per frame; a paste larger than this is cut.
constexpr std::size_t kMaxTypedPerFrame = 1024;

// Length of the longest prefix of `s` that fits in `max` bytes without splitting a UTF-8 character.
std::size_t Utf8Prefix(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s.size();
  // s[n] is the first byte left out; while it is a continuation byte the cut falls inside a
  // character, so step back to its lead byte. Bytes 61 C3 A9 with max 2: s[2] is A9, s[1] is C3,
  // so 1 byte is kept.
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Keys that type or edit text (everything but Escape, function and modifier keys).
bool TypingKey(Key key) {
  // The range tests rely on the Key enum keeping LeftShift to RightAlt and F1 to F12 together: a
  // key inserted inside either range would stop counting as typing.
  return key != Key::Escape && key != Key::Tab && (key < Key::LeftShift || key > Key::RightAlt) &&
         (key < Key::F1 || key > Key::F12);
}

// Returns 0 for a key without an editing code; callers test that as false, so no TextCode may be
// 0.
char EditingCode(Key key) {
  switch (key) {
    case Key::Backspace:
      return TextCode::kBackspace;
    case Key::Delete:
      return TextCode::kDelete;
    case Key::Enter:
      return TextCode::kEnter;
    case Key::LeftArrow:
      return TextCode::kLeft;
    case Key::RightArrow:
      return TextCode::kRight;
    case Key::Home:
      return TextCode::kHome;
    case Key::End:
      return TextCode::kEnd;
    default:
      return 0;
  }
}

}  // namespace

// Events

InputEvent InputEvent::MakeKey(InputEventType type, Key key) {
  InputEvent e;
  e.type = type;
  e.key = key;
  return e;
}

InputEvent InputEvent::MakeTouch(InputEventType type, std::int64_t finger, glm::vec2 position) {
  InputEvent e;
  e.type = type;
  e.finger = finger;
  e.position = position;
  return e;
}

InputEvent InputEvent::MakePointer(glm::vec2 position) {
  InputEvent e;
  e.type = InputEventType::PointerMove;
  e.position = position;
  return e;
}

InputEvent InputEvent::MakeScroll(float notches) {
  InputEvent e;
  e.type = InputEventType::Scroll;
  e.position = {0.0f, notches};
  return e;
}

InputEvent InputEvent::MakeText(std::string_view utf8) {
  InputEvent e;
  e.type = InputEventType::Text;
  const std::size_t n = Utf8Prefix(utf8, sizeof(e.text) - 1);
  std::memcpy(e.text, utf8.data(), n);
  e.text[n] = '\0';
  return e;
}

InputEvent InputEvent::MakeReleaseAll() {
  InputEvent e;
  e.type = InputEventType::ReleaseAll;
  return e;
}

// Input

Input::Input() {
  queue_.reserve(256);
  typed_.reserve(256);
  pointer_ = mouse_ = glm::vec2(screen_) * 0.5f;
  current_ = this;
}

Input::~Input() {
  // A newer instance may have taken over current_, and destroying the older one must not detach
  // it.
  if (current_ == this) current_ = nullptr;
}

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (screen_ == glm::ivec2(width, height)) return;
  screen_ = {width, height};
  if (observer_) observer_->Resized(screen_, lastFrame_ + 1);
}

void Input::Push(const InputEvent& event, int delayFrames) {
  // Dropped before the observer is told, so it hears only of events that enter the queue.
  if (queue_.size() >= kMaxQueued) return;
  if (delayFrames < 0) delayFrames = 0;
  // With lastFrame_ at 10, delay 0 gives frame 11 and delay 2 gives 13. A negative delay had to be
  // raised to 0 first, since the unsigned cast would make it huge.
  const std::uint64_t frame = lastFrame_ + 1 + static_cast<std::uint64_t>(delayFrames);
  if (observer_) observer_->Queued(event, frame, origin_);
  // Keep the queue ordered by frame, first come first served within a frame.
  auto at = std::upper_bound(queue_.begin(), queue_.end(), frame,
                             [](std::uint64_t f, const Queued& q) { return f < q.frame; });
  // An event that BeginFrame held back was moved to this same next frame, so a new undelayed one
  // lands behind it and cannot overtake.
  queue_.insert(at, Queued{event, frame});
}

int Input::FindTouch(std::int64_t finger) const {
  for (std::size_t i = 0; i < touchCount_; ++i)
    if (touches_[i].fingerId == finger) return static_cast<int>(i);
  return -1;
}

void Input::AppendTyped(std::string_view s) {
  // Editing codes are appended without this limit, so typed_ can already exceed it; the min keeps
  // the unsigned subtraction from wrapping. With 1020 bytes typed, 4 more fit.
  const std::size_t room = kMaxTypedPerFrame - std::min(kMaxTypedPerFrame, typed_.size());
  typed_.append(s.data(), Utf8Prefix(s, room));
}

void Input::ReleaseAllNow() {
  // Silent: letting go because the window lost focus is not a key release the game should act on.
  held_.fill(0);
  typing_.fill(0);
  for (std::size_t i = 0; i < touchCount_; ++i) {
    Touch& t = touches_[i];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Canceled;
    flags_[i].ended = true;
  }
}

// Returns true when the event is used up, even if it was ignored, and false to keep it at the head
// of the queue, which also holds back everything behind it.
bool Input::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::KeyDown: {
      const std::size_t k = Index(e.key);
      if (k == 0) return true;
      if (char c = EditingCode(e.key)) typed_.push_back(c);
      // Typing into a field is not playing: those keys do not reach the game's key state.
      if (wantsText_ && TypingKey(e.key)) {
        // Counted per key, so the matching KeyUp is swallowed even if the field has lost the focus
        // by then; stopping at 255 keeps the count from wrapping to 0.
        if (typing_[k] < 255) ++typing_[k];
        return true;
      }
      if (held_[k] == 0 && up_[k]) return false;  // released this frame: press again next frame
      if (held_[k] == 0) down_[k] = true;
      // held_ counts presses, so a key pressed by two sources stays held until both let go: down,
      // down, up, up gives 1, 2, 1, 0, with down_ set by the first and up_ by the last.
      if (held_[k] < 255) ++held_[k];
      return true;
    }
    case InputEventType::KeyUp: {
      const std::size_t k = Index(e.key);
      if (k != 0 && typing_[k] > 0) {  // the release of a press that went to a field
        --typing_[k];
        return true;
      }
      if (k == 0 || held_[k] == 0) return true;     // stray release
      // If down and up are both due in frame 5, the press shows in 5 and the release in 6.
      if (held_[k] == 1 && down_[k]) return false;  // pressed this frame: release next frame
      if (--held_[k] == 0) up_[k] = true;
      return true;
    }
    case InputEventType::KeyRepeat:
      // A repeat leaves held_ alone: counted as a press, it would need a KeyUp of its own.
      if (char c = EditingCode(e.key)) typed_.push_back(c);
      return true;
    case InputEventType::TouchBegin: {
      const int i = FindTouch(e.finger);
      if (i >= 0) {
        const std::size_t u = static_cast<std::size_t>(i);
        if (flags_[u].ended) return false;  // same finger lifted this frame: new touch next frame
        // A second touch-down without a lift: the finger just moved.
        InputEvent move = e;
        move.type = InputEventType::TouchMove;
        // The result is passed on because the move may have to wait for a touch that began this
        // frame. The queue then still holds the original TouchBegin, which takes this path again
        // next frame.
        return Apply(move);
      }
      if (touchCount_ >= kMaxTouches) return true;
      Touch& t = touches_[touchCount_];
      t.fingerId = e.finger;
      t.phase = TouchPhase::Began;
      t.position = t.startPosition = e.position;
      t.deltaPosition = {0.0f, 0.0f};
      t.startTime = clock_;
      flags_[touchCount_] = TouchFlags{true, false};
      ++touchCount_;
      // mouse_ follows the fingers too, so the pointer stays at the last touch once none are left.
      mouse_ = e.position;
      return true;
    }
    case InputEventType::TouchMove: {
      const int i = FindTouch(e.finger);
      if (i < 0) return true;
      const std::size_t u = static_cast<std::size_t>(i);
      if (flags_[u].ended) return true;   // movement after the lift means nothing
      if (flags_[u].began) return false;  // let the touch-down position stand for one frame
      Touch& t = touches_[u];
      // Several moves may land in one frame, so the delta adds up: x from 10 to 14 to 20 gives 4 +
      // 6 = 10. It must be taken before position is overwritten.
      t.deltaPosition += e.position - t.position;
      t.position = e.position;
      t.phase = TouchPhase::Moved;
      mouse_ = e.position;
      return true;
    }
    case InputEventType::TouchEnd:
    case InputEventType::TouchCancel: {
      const int i = FindTouch(e.finger);
      if (i < 0) return true;
      const std::size_t u = static_cast<std::size_t>(i);
      if (flags_[u].ended) return true;
      if (flags_[u].began) return false;  // lifted in the frame it touched down: lift next frame
      Touch& t = touches_[u];
      // The position of a cancel is not used: the touch ends where it was last seen.
      if (e.type == InputEventType::TouchEnd) {
        t.deltaPosition += e.position - t.position;
        t.position = e.position;
        mouse_ = e.position;
      }
      t.phase = e.type == InputEventType::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      flags_[u].ended = true;
      return true;
    }
    case InputEventType::PointerMove:
      mouse_ = e.position;
      return true;
    case InputEventType::Scroll:
      wheel_ += e.position.y;
      return true;
    case InputEventType::Text: {
      // Control characters are not text; editing arrives as key events.
      char clean[sizeof(e.text)];
      std::size_t n = 0;
      // Dropping controls also keeps typed text from passing for a TextCode, since those are all
      // control characters. Bytes from 0x80 up stay, so multi-byte UTF-8 survives.
      for (std::size_t i = 0; i < sizeof(e.text) && e.text[i]; ++i) {
        const auto c = static_cast<unsigned char>(e.text[i]);
        if (c >= 0x20 && c != 0x7f) clean[n++] = static_cast<char>(c);
      }
      AppendTyped(std::string_view(clean, n));
      return true;
    }
    case InputEventType::ReleaseAll:
      ReleaseAllNow();
      return true;
  }
  return true;
}

void Input::BeginFrame(Engine& engine) {
  const std::uint64_t frame = engine.FrameCount();
  // A second call in the same frame must not clear the state again. anyFrame_ is needed because
  // lastFrame_ starts at 0 and cannot tell frame 0 from no frame yet.
  if (anyFrame_ && frame == lastFrame_) return;
  anyFrame_ = true;
  lastFrame_ = frame;
  // Advanced before the events, so a touch that begins now is stamped with this frame's time.
  clock_ += engine.UnscaledDeltaTime();

  down_.fill(false);
  up_.fill(false);
  typed_.clear();
  wheel_ = 0;

  // Touches that ended last frame are gone; the rest start the frame stationary.
  std::size_t w = 0;
  for (std::size_t r = 0; r < touchCount_; ++r) {
    const TouchPhase p = touches_[r].phase;
    if (p == TouchPhase::Ended || p == TouchPhase::Canceled) continue;
    // Closes the gaps in order: Ended, Moved, Began leaves two touches at 0 and 1. w never passes
    // r, so no entry is overwritten before it is read.
    touches_[w] = touches_[r];
    touches_[w].phase = TouchPhase::Stationary;
    touches_[w].deltaPosition = {0.0f, 0.0f};
    flags_[w] = TouchFlags{};
    ++w;
  }
  touchCount_ = w;

  std::size_t applied = 0;
  while (applied < queue_.size() && queue_[applied].frame <= frame) {
    // Stop rather than skip, or later events would overtake the waiting one. With the one-frame
    // flags just reset, the first due event is never refused, so a held-up queue still advances.
    if (!Apply(queue_[applied].event)) break;
    ++applied;
  }
  if (applied > 0) queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
  // Events that had to wait keep their place but belong to the next frame.
  for (std::size_t i = 0; i < queue_.size() && queue_[i].frame <= frame; ++i) queue_[i].frame = frame + 1;

  pointer_ = touchCount_ > 0 ? touches_[0].position : mouse_;
  // Runs last, because the detector reads this frame's touches, clock and screen size.
  swipes_.Update(*this);
}

// Class-wide access

bool Input::GetKey(Key key) { return current_ && current_->IsHeld(key); }
bool Input::GetKeyDown(Key key) { return current_ && current_->WentDown(key); }
bool Input::GetKeyUp(Key key) { return current_ && current_->WentUp(key); }
int Input::TouchCount() { return current_ ? current_->Count() : 0; }

Touch Input::GetTouch(int index) {
  if (!current_ || index < 0 || index >= current_->Count()) {
    // A default Touch is already Canceled; without an input system it also stays at the origin.
    Touch none;
    if (current_) none.position = none.startPosition = current_->Pointer();
    return none;
  }
  return current_->touches_[static_cast<std::size_t>(index)];
}

glm::vec2 Input::MousePosition() { return current_ ? current_->Pointer() : glm::vec2(0.0f); }
std::string_view Input::InputString() { return current_ ? std::string_view(current_->Typed()) : std::string_view(); }
float Input::MouseScrollDelta() { return current_ ? current_->Wheel() : 0.0f; }
glm::vec2 Input::ScreenSize() { return current_ ? glm::vec2(current_->screen_) : glm::vec2(1080.0f, 1920.0f); }

void Input::Inject(const InputEvent& event, int delayFrames) {
  if (current_) current_->Push(event, delayFrames);
}

// Scripted input

void ScriptedInput::PressKey(Key key, int delay) {
  Input::Inject(InputEvent::MakeKey(InputEventType::KeyDown, key), delay);
}
void ScriptedInput::ReleaseKey(Key key, int delay) {
  Input::Inject(InputEvent::MakeKey(InputEventType::KeyUp, key), delay);
}
void ScriptedInput::TapKey(Key key, int holdFrames, int delay) {
  PressKey(key, delay);
  ReleaseKey(key, delay + std::max(1, holdFrames));
}
void ScriptedInput::TouchBegin(glm::vec2 pos, std::int64_t finger, int delay) {
  Input::Inject(InputEvent::MakeTouch(InputEventType::TouchBegin, finger, pos), delay);
}
void ScriptedInput::TouchMove(glm::vec2 pos, std::int64_t finger, int delay) {
  Input::Inject(InputEvent::MakeTouch(InputEventType::TouchMove, finger, pos), delay);
}
void ScriptedInput::TouchEnd(glm::vec2 pos, std::int64_t finger, int delay) {
  Input::Inject(InputEvent::MakeTouch(InputEventType::TouchEnd, finger, pos), delay);
}
void ScriptedInput::Swipe(glm::vec2 from, glm::vec2 to, int frames, std::int64_t finger, int delay) {
  frames = std::max(1, frames);
  TouchBegin(from, finger, delay);
  for (int i = 1; i < frames; ++i)
    TouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)), finger, delay + i);
  // With frames 4 from x 0 to 100: down at 0, moves at 25, 50 and 75 one frame apart, lift at 100
  // four frames after the touch-down.
  TouchEnd(to, finger, delay + frames);
}
void ScriptedInput::Tap(glm::vec2 pos, std::int64_t finger, int delay) {
  TouchBegin(pos, finger, delay);
  TouchEnd(pos, finger, delay + 1);
}
void ScriptedInput::Type(std::string_view utf8, int delay) {
  while (!utf8.empty()) {
    // 70 ASCII bytes become events of 31, 31 and 8 bytes, all with the same delay; the queue keeps
    // their order within the frame.
    const InputEvent e = InputEvent::MakeText(utf8);
    const std::size_t n = std::strlen(e.text);
    if (n == 0) break;  // a malformed lead byte longer than the event: give up rather than loop
    Input::Inject(e, delay);
    utf8.remove_prefix(n);
  }
}
void ScriptedInput::MoveMouse(glm::vec2 pos, int delay) { Input::Inject(InputEvent::MakePointer(pos), delay); }
void ScriptedInput::Scroll(float notches, int delay) { Input::Inject(InputEvent::MakeScroll(notches), delay); }

}  // namespace starvane
