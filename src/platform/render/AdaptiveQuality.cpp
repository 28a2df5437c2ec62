/*
 * Turns frame timings into quality changes, one level at a time. Slow and fast timers build up
 * across frames, and a change restarts both after a settling time. The caller must apply the
 * returned level before the next Frame, or the mismatch with QualitySettings switches adaptation
 * off.
 */
#include "platform/render/AdaptiveQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/render/QualitySettings.h"

namespace starvane {

void AdaptiveQuality::Enable(int highestLevel) {
  enabled_ = true;
  highest_ = std::clamp(highestLevel, 0, std::min(QualitySettings::Count(), 8) - 1);
  level_ = QualitySettings::GetQualityLevel();
  clock_ = 0;
  settleUntil_ = kSettle;
  slowFor_ = fastFor_ = 0;
  for (int i = 0; i < 8; ++i) {
    bannedUntil_[i] = 0;
    nextBan_[i] = kFirstBan;
  }
}

void AdaptiveQuality::Loaded() {
  slowFor_ = fastFor_ = 0;
  settleUntil_ = std::max(settleUntil_, clock_ + kSettle);
}

int AdaptiveQuality::Frame(double period, double work, double budget) {
  if (!enabled_ || !std::isfinite(period) || !std::isfinite(work) || budget <= 0) return -1;
  if (QualitySettings::GetQualityLevel() != level_) {
    enabled_ = false;  // somebody chose a level: theirs stands
    return -1;
  }
  // A stall (loading, a dragged window) says nothing about the steady cost.
  period = std::min(period, 0.25);
  clock_ += period;
  if (clock_ < settleUntil_) return -1;

  // Other frames drain half their period instead of resetting: 2 s slow, then 1 s normal leaves
  // 1.5 s.
  slowFor_ = period > budget * kSlowFactor ? slowFor_ + period : std::max(0.0, slowFor_ - period * 0.5);
  // Judged by work, because pacing sleeps in the period would hide headroom.
  fastFor_ = work < budget * kFastFactor ? fastFor_ + period : 0;

  int to = -1;
  if (slowFor_ >= kDownAfter && level_ > 0) {
    // Bans the level being left, for 30 s, then 60, then 120.
    bannedUntil_[level_] = clock_ + nextBan_[level_];
    nextBan_[level_] *= 2;
    to = level_ - 1;
  } else if (fastFor_ >= kUpAfter && level_ < highest_ && clock_ >= bannedUntil_[level_ + 1]) {
    to = level_ + 1;
  }
  if (to < 0) return -1;
  level_ = to;
  slowFor_ = fastFor_ = 0;
  settleUntil_ = clock_ + kSettle;
  ++changes_;
  return to;
}

}  // namespace starvane
