#pragma once
#include <cstdint>
#include <limits>

namespace starvane {

/// The nearest int32 to `v`: stored counts and balances stop at the ends of their range instead
/// of wrapping to the other end.
constexpr int SaturateInt32(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

/// `a + b`, held within the int32 range.
constexpr int SaturatingAdd(int a, int b) { return SaturateInt32(static_cast<std::int64_t>(a) + b); }

}  // namespace starvane
