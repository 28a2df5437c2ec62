#pragma once
#include <cstdint>
#include <string_view>

namespace starvane {

/// A keyboard key, named by what is printed on it (layout-aware for letters and digits).
enum class Key : std::uint8_t {
  None,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Space,
  Escape,
  Enter,
  Backspace,
  Tab,
  Delete,
  Home,
  End,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  PadB,  ///< game-pad B (also sent as its game key): "back" in menus
  Count
};

/// Number of keys including None.
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// The key's name ("LeftArrow", "A", "Digit1", "F11"); "None" for out-of-range values.
std::string_view KeyName(Key key);
/// The key with that name (case-sensitive, as KeyName returns it), or Key::None.
Key KeyFromName(std::string_view name);

}  // namespace starvane
