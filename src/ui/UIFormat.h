#pragma once
#include <string>

namespace starvane::uiformat {

/// A number as the screens show it: the shortest decimal form that reads back as the same float,
/// without an exponent (812.5, 100, 0.25).
std::string General(float value);
/// A whole number of dark matter or coins.
std::string Whole(int value);

}  // namespace starvane::uiformat
