/*
 * Resolves a run's actions to keys, with the preferences as the store and a table of defaults
 * behind them. Get answers from a cache that is rebuilt when the preferences' revision moves. Set
 * and Reset therefore only write or delete preferences, and the next Get picks the change up.
 */
#include "input/KeyBindings.h"

#include <cstdint>

#include "platform/services/Preferences.h"

namespace starvane {
namespace {

struct ActionInfo {
  const char* name;
  const char* label;
  Key key;
};
// Indexed by the Action value, so the rows must keep the enum's order; renaming an entry would
// orphan bindings saved under the old name.
constexpr ActionInfo kActions[KeyBindings::kCount] = {
    {"Left", "LEFT", Key::LeftArrow},         {"Right", "RIGHT", Key::RightArrow},  {"Fire", "FIRE", Key::Space},
    {"Secondary", "SECONDARY", Key::UpArrow}, {"Shield", "SHIELD", Key::DownArrow},
};

const ActionInfo& Info(KeyBindings::Action a) { return kActions[static_cast<int>(a)]; }

}  // namespace

std::string KeyBindings::PreferenceKey(Action a) { return std::string("Key.") + Info(a).name; }

Key KeyBindings::Default(Action a) { return Info(a).key; }

const char* KeyBindings::Label(Action a) { return Info(a).label; }

namespace {
Key Resolve(KeyBindings::Action a) {
  const Key k = KeyFromName(Preferences::GetString(KeyBindings::PreferenceKey(a)));
  // Escape and P pause a run and Enter works the end screens: they stay theirs.
  return k == Key::None || k == Key::Escape || k == Key::P || k == Key::Enter ? KeyBindings::Default(a) : k;
}
}  // namespace

// Read every frame: the names are looked up again only after a preference changed.
Key KeyBindings::Get(Action a) {
  static std::uint64_t seen = ~0ull;
  static Key keys[kCount] = {};
  if (seen != Preferences::Revision()) {
    for (int i = 0; i < kCount; ++i) keys[i] = Resolve(static_cast<Action>(i));
    seen = Preferences::Revision();
  }
  return keys[static_cast<int>(a)];
}

void KeyBindings::Set(Action a, Key k) {
  if (k == Key::None || k == Key::Escape || k == Key::P || k == Key::Enter) return;
  // Read before any write, since a displaced action receives it: with the defaults, binding Fire
  // to the left arrow gives Left the space bar.
  const Key old = Get(a);
  for (int i = 0; i < kCount; ++i) {
    const auto other = static_cast<Action>(i);
    if (other != a && Get(other) == k) Preferences::SetString(PreferenceKey(other), KeyName(old));
  }
  Preferences::SetString(PreferenceKey(a), KeyName(k));
}

void KeyBindings::Reset() {
  for (int i = 0; i < kCount; ++i) Preferences::DeleteKey(PreferenceKey(static_cast<Action>(i)));
}

}  // namespace starvane
