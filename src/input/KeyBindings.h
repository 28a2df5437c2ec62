#pragma once
#include <string>

#include "platform/input/Key.h"

namespace starvane {

/// The keys of a run's actions, as the player has set them in the settings (kept in the
/// preferences as "Key.<Action>" = key name); unset actions keep their default key.
struct KeyBindings {
  enum class Action { Left, Right, Fire, Secondary, Shield, Count };
  static constexpr int kCount = static_cast<int>(Action::Count);

  /// The key of `a` now.
  static Key Get(Action a);
  /// Binds `a` to `k`; an action that had `k` takes `a`'s old key, so no key does two things.
  static void Set(Action a, Key k);
  /// Every action back to its default key.
  static void Reset();
  /// The default key of `a`.
  static Key Default(Action a);
  /// "FIRE", "LEFT"...: the action's name on screen.
  static const char* Label(Action a);
  /// The preference key of `a`.
  static std::string PreferenceKey(Action a);
};

}  // namespace starvane
