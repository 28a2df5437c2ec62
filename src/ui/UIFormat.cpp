/*
 * Turns numbers into screen text; std::to_chars ignores the locale, so the decimal separator is
 * always a point.
 */
#include "ui/UIFormat.h"

#include <charconv>
#include <cmath>

namespace starvane::uiformat {

std::string General(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";  // no "-0"
  // The longest fixed form of a float, sign included, fits in 64 characters.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

std::string Whole(int value) { return std::to_string(value); }

}  // namespace starvane::uiformat
