/*
 * Keeps frame periods in seconds as a session runs and turns them into a JSON fragment in
 * milliseconds when the report is wanted. Reporting sorts a copy, so the stored periods keep their
 * order and frames can still be added.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace starvane {

FrameStats::FrameStats(std::size_t expected) { periods_.reserve(expected); }

void FrameStats::Add(double period, double elapsed) {
  if (elapsed < kWarmUp || !std::isfinite(period) || period < 0) return;
  // Stored as float to halve the memory; the sum below stays double, so the rate does not gather
  // float rounding.
  periods_.push_back(static_cast<float>(period));
  counted_ += period;
}

std::string FrameStats::JsonFields() const {
  if (periods_.empty()) return "\"fps\": 0, \"frame_ms_p50\": 0, \"frame_ms_p99\": 0, \"frame_ms_worst\": 0";
  std::vector<float> sorted = periods_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest period that at least p % of frames do not exceed.
  auto rank = [&](double p) {
    const auto n = static_cast<double>(sorted.size());
    // For 5 frames and p = 0.5, ceil(2.5) = 3 gives index 2, the middle one.
    const auto i = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n))) - 1;
    return static_cast<double>(sorted[std::min(i, sorted.size() - 1)]) * 1000.0;
  };
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "\"fps\": %.2f, \"frame_ms_p50\": %.2f, \"frame_ms_p99\": %.2f, \"frame_ms_worst\": %.2f",
                counted_ > 0 ? static_cast<double>(sorted.size()) / counted_ : 0.0, rank(0.5), rank(0.99),
                static_cast<double>(sorted.back()) * 1000.0);
  return buf;
}

}  // namespace starvane
