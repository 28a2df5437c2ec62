/*
 * Recognises taps and swipes from the touches the input system holds for the current frame. Update
 * carries one track per finger from frame to frame, measures travel from a movable anchor and
 * publishes at most one swipe direction per call. The class-wide queries read that result through
 * the current Input, so they reflect the last Update and answer None or false when there is no
 * input system.
 */
#include "platform/input/SwipeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace starvane {
namespace {

static_assert(SwipeManager::kMaxTracked >= Input::kMaxTouches, "every touch has a track");

// Real-time comparisons of sums of frame times: allow for the rounding of 1/60 s steps.
constexpr double kTimeSlack = 1e-6;

SwipeDirection CurrentOrNone() {
  const Input* in = Input::Current();
  return in ? in->Swipes().Direction() : SwipeDirection::None;
}

}  // namespace

// The direction queries compare for equality, so a diagonal such as UpLeft satisfies neither the
// Up nor the Left query.
bool SwipeManager::IsSwiping() { return CurrentOrNone() != SwipeDirection::None; }
bool SwipeManager::IsSwipingLeft() { return CurrentOrNone() == SwipeDirection::Left; }
bool SwipeManager::IsSwipingRight() { return CurrentOrNone() == SwipeDirection::Right; }
bool SwipeManager::IsSwipingUp() { return CurrentOrNone() == SwipeDirection::Up; }
bool SwipeManager::IsSwipingDown() { return CurrentOrNone() == SwipeDirection::Down; }
bool SwipeManager::IsSwipingUpLeft() { return CurrentOrNone() == SwipeDirection::UpLeft; }
bool SwipeManager::IsSwipingUpRight() { return CurrentOrNone() == SwipeDirection::UpRight; }
bool SwipeManager::IsSwipingDownLeft() { return CurrentOrNone() == SwipeDirection::DownLeft; }
bool SwipeManager::IsSwipingDownRight() { return CurrentOrNone() == SwipeDirection::DownRight; }
SwipeDirection SwipeManager::CurrentDirection() { return CurrentOrNone(); }

bool SwipeManager::IsTap(int index) {
  const Input* in = Input::Current();
  return in && in->Swipes().TouchIsTap(*in, index);
}

bool SwipeManager::HasSwiped(int index) {
  const Input* in = Input::Current();
  return in && in->Swipes().TouchHasSwiped(*in, index);
}

SwipeDirection SwipeManager::Classify(glm::vec2 delta, const SwipeSettings& s) {
  if (delta.x == 0 && delta.y == 0) return SwipeDirection::None;
  constexpr float kPi = 3.14159265358979f;
  // For example, (-1, -1) gives -135 degrees, so fromRight is 135: Left if sideHalfAngle is at
  // least 45, otherwise Down if downHalfAngle is at least 45, otherwise DownLeft. Sides are tested
  // first, so they win where sectors overlap.
  const float deg = std::atan2(delta.y, delta.x) * (180.0f / kPi);  // (-180, 180], 0 is right, 90 up
  const float fromRight = std::abs(deg);
  if (fromRight <= s.sideHalfAngle) return SwipeDirection::Right;
  if (fromRight >= 180.0f - s.sideHalfAngle) return SwipeDirection::Left;
  if (std::abs(deg - 90.0f) <= s.upHalfAngle) return SwipeDirection::Up;
  if (std::abs(deg + 90.0f) <= s.downHalfAngle) return SwipeDirection::Down;
  if (deg > 0) return delta.x > 0 ? SwipeDirection::UpRight : SwipeDirection::UpLeft;
  return delta.x > 0 ? SwipeDirection::DownRight : SwipeDirection::DownLeft;
}

const SwipeManager::Track* SwipeManager::Find(std::int64_t finger) const {
  for (std::size_t i = 0; i < trackCount_; ++i)
    if (tracks_[i].finger == finger) return &tracks_[i];
  return nullptr;
}

// Can already be true while the finger is down, and turns false for good once the touch strays too
// far or swipes.
bool SwipeManager::TouchIsTap(const Input& input, int index) const {
  if (index < 0 || index >= input.Count()) return false;
  const Track* track = Find(input.Touches()[index].fingerId);
  return track && !track->beyondTap && !track->swiped;
}

bool SwipeManager::TouchHasSwiped(const Input& input, int index) const {
  if (index < 0 || index >= input.Count()) return false;
  const Track* track = Find(input.Touches()[index].fingerId);
  return track && track->swiped;
}

void SwipeManager::Update(const Input& input) {
  direction_ = SwipeDirection::None;
  vector_ = {0.0f, 0.0f};
  // No finger now and none before: nothing to follow (most frames of a keyboard or bot run).
  if (input.Count() == 0 && trackCount_ == 0) return;
  const glm::vec2 screen(input.ScreenSizePixels());
  // Thresholds scale with the shorter screen side, so rotating the screen keeps them: 1080x1920
  // and 1920x1080 both give 1080.
  const float unit = std::min(screen.x, screen.y);
  const float minDistance = unit * settings_.minDistanceFraction;
  const float tapTolerance = unit * settings_.tapToleranceFraction;
  const float restRadius = unit * settings_.restRadiusFraction;
  const double now = input.Clock();

  // Tracks follow the touches in their order; fingers that are gone drop out.
  std::array<Track, kMaxTracked> next{};
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(input.Count()), kMaxTracked);
  for (std::size_t i = 0; i < count; ++i) {
    const Touch& t = input.Touches()[i];
    Track& tr = next[i];
    if (const Track* old = Find(t.fingerId)) {
      tr = *old;
    } else {
      tr.finger = t.fingerId;
      // Starting from the touch-down point and time, not the current ones, counts movement made
      // before the first Update that sees the finger.
      tr.anchor = tr.restAt = t.startPosition;
      tr.anchorTime = tr.restSince = t.startTime;
    }
    // Measured from the touch-down point and never cleared, so returning there does not make the
    // touch a tap again.
    if (glm::length(t.position - t.startPosition) > tapTolerance) tr.beyondTap = true;
    if (t.phase == TouchPhase::Canceled || tr.swiped) continue;

    if (glm::length(t.position - tr.restAt) > restRadius) {
      tr.restAt = t.position;
      tr.restSince = now;
    } else if (now - tr.restSince + kTimeSlack >= settings_.restTime) {
      // Only resting moves the anchor, so a drag that has outlasted maxDuration must pause for
      // restTime before it can swipe.
      tr.anchor = t.position;  // resting: the travel starts from here when the finger moves again
      tr.anchorTime = now;
    }

    const glm::vec2 travel = t.position - tr.anchor;
    // The first qualifying touch wins the frame. A later one stays unswiped and can still be
    // recognised next frame if it is within its time limit.
    if (direction_ != SwipeDirection::None || glm::length(travel) < minDistance) continue;
    if (now - tr.anchorTime > settings_.maxDuration + kTimeSlack) continue;
    tr.swiped = true;
    direction_ = Classify(travel, settings_);
    vector_ = travel;
    ++recognised_;
  }
  // Replaced only after the loop, because Find searches the previous frame's tracks.
  tracks_ = next;
  trackCount_ = count;
}

}  // namespace starvane
