#include <gtest/gtest.h>

#include "input/KeyBindings.h"
#include "platform/core/Engine.h"
#include "platform/services/Preferences.h"

using namespace starvane;

namespace {

// The bindings are read every frame and remembered between changes: whatever changes the
// preferences (the settings, a reset, a new engine with its own store) is seen at the next read.
TEST(KeyBindingsTest, ABindingFollowsEveryChangeOfThePreferences) {
  using A = KeyBindings::Action;
  {
    Engine engine;
    EXPECT_EQ(KeyBindings::Get(A::Left), Key::LeftArrow);
    const std::uint64_t r = Preferences::Revision();
    KeyBindings::Set(A::Left, Key::A);
    EXPECT_NE(Preferences::Revision(), r);
    EXPECT_EQ(KeyBindings::Get(A::Left), Key::A);
    Preferences::SetString(KeyBindings::PreferenceKey(A::Left), "D");
    EXPECT_EQ(KeyBindings::Get(A::Left), Key::D) << "written by anyone, not only the bindings";
    Preferences::SetString(KeyBindings::PreferenceKey(A::Left), "Escape");
    EXPECT_EQ(KeyBindings::Get(A::Left), Key::LeftArrow) << "Escape stays the pause key";
    Preferences::SetString(KeyBindings::PreferenceKey(A::Left), "A");
    KeyBindings::Reset();
    EXPECT_EQ(KeyBindings::Get(A::Left), Key::LeftArrow);
    Preferences::SetString(KeyBindings::PreferenceKey(A::Fire), "F");
  }
  Engine fresh;
  EXPECT_EQ(KeyBindings::Get(A::Fire), Key::Space) << "a new engine's store holds no binding";
}

}  // namespace
