// The captions of the warning sounds that show nothing else: a dry click of an empty weapon and the
// player's shield going down each put a short caption on the HUD.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "ships/Entity.h"
#include "ships/Weapon.h"
#include "ui/UISoundCues.h"

using namespace starvane;

namespace {

// Builds a HUD object with an inactive caption as its child. The caption's own object is what gets
// switched on and off, so the component on the parent keeps running while nothing is shown.
struct SoundCuesTest : ::testing::Test {
  Engine engine;
  UISoundCues* cues = nullptr;
  Text* caption = nullptr;

  void SetUp() override {
    GameObject* hud = engine.CreateObject("HUD");
    GameObject* cue = engine.CreateObject("SoundCue", &hud->GetTransform());
    caption = cue->AddComponent<Text>();
    cue->SetActive(false);
    cues = hud->AddComponent<UISoundCues>();
    // The caption and colours are wired by hand before the first frame, so they are in place when
    // the component starts running.
    cues->_cue = caption;
    cues->_primaryColor = {1, 1, 0, 1};
    cues->_secondaryColor = {1, 0.5f, 0, 1};
    cues->_shieldColor = {0, 0, 1, 1};
    engine.RunFrame(1.0 / 60);
  }
  bool Shown() const { return caption->GetGameObject()->IsActiveInHierarchy(); }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame, since the cast alone cuts off the fraction:
    // 0.6 s becomes 36 frames.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.RunFrame(1.0 / 60);
  }
};

TEST_F(SoundCuesTest, AnEmptyWeaponsClickCaptionsWhichWeaponForAMoment) {
  GameObject* gun = engine.CreateObject("Gun");
  // Inactive because the weapon serves only as the event's argument. Its type is left at the
  // default, which must read as the primary one.
  gun->SetActive(false);
  Weapon* weapon = gun->AddComponent<Weapon>();
  EXPECT_FALSE(Shown());
  Weapon::onEmptyClickE.Raise(weapon);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(caption->Value(), "PRIMARY EMPTY");
  EXPECT_EQ(caption->Color(), cues->_primaryColor);
  Seconds(0.6);
  EXPECT_TRUE(Shown());
  // 1.3 s since the click, when the caption must have gone.
  Seconds(0.7);
  EXPECT_FALSE(Shown()) << "gone after a little more than a second";
  weapon->_weaponType = Weapon::WeaponType::Special;
  Weapon::onEmptyClickE.Raise(weapon);
  EXPECT_EQ(caption->Value(), "SECONDARY EMPTY");
  EXPECT_EQ(caption->Color(), cues->_secondaryColor);
}

TEST_F(SoundCuesTest, ThePlayersShieldGoingDownIsCaptionedAndAnEnemysIsNot) {
  Entity* player = engine.CreateObject("Player")->AddComponent<Entity>();
  Entity* enemy = engine.CreateObject("Enemy")->AddComponent<Entity>();
  enemy->_entityType = Entity::EntityType::Enemy;
  engine.RunFrame(1.0 / 60);
  // The enemy's shield goes up and down again, a full cycle that would caption if the owner were
  // not checked.
  enemy->_shieldActivated = true;
  Entity::onShieldActivationE.Raise(enemy);
  enemy->_shieldActivated = false;
  Entity::onShieldActivationE.Raise(enemy);
  EXPECT_FALSE(Shown());
  player->_shieldActivated = true;
  Entity::onShieldActivationE.Raise(player);
  EXPECT_FALSE(Shown()) << "raising it says nothing";
  // The same event reports both directions, so the flag must change before the raise: the listener
  // tells up from down by reading it.
  player->_shieldActivated = false;
  Entity::onShieldActivationE.Raise(player);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(caption->Value(), "SHIELD DOWN");
  EXPECT_EQ(caption->Color(), cues->_shieldColor);
}

}  // namespace
