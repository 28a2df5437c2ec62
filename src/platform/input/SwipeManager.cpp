#include "platform/input/SwipeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace starvane {
namespace {

SwipeDirection CurrentOrNone() {
  const Input* in = Input::Current();
  return in ? in->Swipes().Direction() : SwipeDirection::None;
}

}  // namespace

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

SwipeDirection SwipeManager::Classify(glm::vec2 delta) {
  if (delta.x == 0 && delta.y == 0) return SwipeDirection::None;
  // Sector k covers [k*45 - 22.5, k*45 + 22.5) degrees, counter-clockwise from +x.
  constexpr float kPi = 3.14159265358979f;
  float deg = std::atan2(delta.y, delta.x) * (180.0f / kPi);
  if (deg < 0) deg += 360.0f;
  const int sector = static_cast<int>(std::floor((deg + 22.5f) / 45.0f)) % 8;
  constexpr SwipeDirection kSectors[8] = {SwipeDirection::Right,  SwipeDirection::UpRight,  SwipeDirection::Up,
                                          SwipeDirection::UpLeft, SwipeDirection::Left,     SwipeDirection::DownLeft,
                                          SwipeDirection::Down,   SwipeDirection::DownRight};
  return kSectors[sector];
}

void SwipeManager::Update(const Input& input) {
  direction_ = SwipeDirection::None;
  vector_ = {0.0f, 0.0f};
  const glm::vec2 screen(input.ScreenSizePixels());
  const float minDistance = std::min(screen.x, screen.y) * settings_.minDistanceFraction;
  const Touch* touches = input.Touches();
  for (int i = 0; i < input.Count(); ++i) {
    const Touch& t = touches[i];
    if (t.phase != TouchPhase::Ended) continue;
    const glm::vec2 d = t.position - t.startPosition;
    const double duration = input.Clock() - t.startTime;
    if (glm::length(d) < minDistance || duration > settings_.maxDuration + 1e-6) continue;
    // One report per frame: the first finger (in touch order) that ended a swipe.
    direction_ = Classify(d);
    vector_ = d;
    ++recognised_;
    return;
  }
}

}  // namespace starvane
