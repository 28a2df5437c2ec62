#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace starvane::uiformat {

/// A number rounded to a whole one, half away from zero, without decimals ("F0": 431.5 gives 432).
inline std::string F0(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const double r = std::round(value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r == 0.0 ? 0.0 : r);
  return buf;
}

}  // namespace starvane::uiformat
