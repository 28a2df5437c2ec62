/*
 * Converts between keys and their names through one table indexed by the enum value: KeyName reads
 * it directly and KeyFromName searches it from the front.
 */
#include "platform/input/Key.h"

#include <array>

namespace starvane {
namespace {

// Entries must stay in the order of the Key enum. One entry too few still compiles and leaves an
// empty name at the end, so a new key needs its name added here at the same position.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",     "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Space",      "Escape",   "Enter",     "Backspace",
    "Tab",      "Delete",    "Home",       "End",     "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
    "RightAlt", "A",         "B",          "C",       "D",         "E",          "F",        "G",         "H",
    "I",        "J",         "K",          "L",       "M",         "N",          "O",        "P",         "Q",
    "R",        "S",         "T",          "U",       "V",         "W",          "X",        "Y",         "Z",
    "Digit0",   "Digit1",    "Digit2",     "Digit3",  "Digit4",    "Digit5",     "Digit6",   "Digit7",    "Digit8",
    "Digit9",   "F1",        "F2",         "F3",      "F4",        "F5",         "F6",       "F7",        "F8",
    "F9",       "F10",       "F11",        "F12",     "PadB"};

}  // namespace

std::string_view KeyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kKeyCount ? kNames[i] : kNames[0];
}

Key KeyFromName(std::string_view name) {
  // Starts at 1: "None" falls through to Key::None like an unknown name.
  for (std::size_t i = 1; i < kKeyCount; ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

}  // namespace starvane
