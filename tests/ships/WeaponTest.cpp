/*
 * Fires weapons in a small simulated world and checks what comes out: ammo spent and regained,
 * shots counted and timed, aim, scale, sound requests and announced ammo fractions. A test adjusts
 * the shared gun template, calls Armed to place a ship that carries a copy of it, then fires and
 * advances the world by frames or seconds. The order matters, because the game mode and the
 * template's settings are in most cases set before the ship is fitted. The fixture owns the world
 * and an event log, which tests clear just before the part they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

class WeaponTest : public ::testing::Test {
 protected:
  // The world comes first because members are initialised in declaration order, and both templates
  // below are made through it.
  CombatWorld world;
  EventLog events;
  GameObject* shot = world.ShotTemplate("Bolt", 0);  // shots stay where they are made
  GameObject* gunTpl = world.WeaponTemplate("Gun", shot);

  // The audio library is shared, so the clip is looked up first and added only when it is not
  // there yet. Tests can call this in any order without adding the same name twice.
  const AudioClip* Clip() {
    const AudioClip* c = AudioLibrary::Shared().Find("weapon-test-shot");
    return c ? c : AudioLibrary::Shared().Add(AudioClip("weapon-test-shot", std::vector<float>(441, 0.5f)));
  }
  // A ship of type T at `pos` with `barrels` barrels carrying the gun, fitted and started.
  template <class T = Entity>
  T* Armed(glm::vec3 pos = glm::vec3(0.0f), int barrels = 1, bool enemy = false) {
    GameObject* tpl = world.ShipTemplate<T>(enemy ? "Enemy" : "Player", barrels, gunTpl);
    // The side is set on the template, before the ship is placed, so the ship has it from the
    // start and when its weapons are fitted.
    tpl->GetComponent<T>()->_entityType = enemy ? Entity::EntityType::Enemy : Entity::EntityType::Friendly;
    T* ship = world.PlaceAs<T>(tpl, pos);
    // The player ship fits its weapons itself before its first frame.
    if constexpr (!std::is_same_v<T, FriendlyEntity>) ship->SpawnWeapons();
    // These frames let a FriendlyEntity fit its own weapons and let the new parts start. Only
    // after them can GunOf be used on the ship.
    world.Frames(2);
    return ship;
  }
  // Needs a ship whose weapons are fitted, since it follows _weaponObj without a check. On a ship
  // with several barrels this is the copy that ShootWeapon draws its ammo from.
  Weapon* GunOf(Entity* e) { return e->_weaponObj->GetComponent<Weapon>(); }
};

TEST_F(WeaponTest, AShotNeedsOneWholeUnitAndTheTutorialShootsForFree) {
  struct Case {
    GameState state;
    float ammo;
    std::size_t shots;
    float after;
  };
  // Half a unit fires nothing and is kept, while 3.5 units fire one shot and leave 2.5. In the
  // tutorial the shot appears but the unit stays.
  const Case cases[] = {{GameState::Playing, 0.5f, 0, 0.5f},
                        {GameState::Playing, 1, 1, 0},
                        {GameState::Playing, 3.5f, 1, 2.5f},
                        {GameState::Tutorial, 1, 1, 1}};
  for (const Case& c : cases) {
    // The state is static and outlives the ship, so each case sets it before arming a new one.
    GameStateManager::GameState = c.state;
    Entity* ship = Armed();
    Weapon* gun = GunOf(ship);
    gun->_currentAmmo = c.ammo;
    ship->ShootWeapon();
    EXPECT_EQ(world.Shots().size(), c.shots) << "ammo " << c.ammo;
    EXPECT_FLOAT_EQ(gun->_currentAmmo, c.after);
    world.engine.Destroy(ship->GetGameObject());
    // Shots made from the default template do not fly off, so they are removed by hand. Otherwise
    // the next case would count them as its own.
    for (ShootObject* s : world.Shots()) world.engine.Destroy(s->GetGameObject());
    world.Frames(1);
  }
}

// The Highway capacity seen in the other tests is 30, so 60 here is the doubled value. Two seconds
// add 2 units, where a Highway gun gains 1.
TEST_F(WeaponTest, OutsideHighwayTheCapacityAndRegenerationDouble) {
  world.control->_gameType = GameControl::GameType::Invaders;
  Entity* ship = Armed();
  Weapon* gun = GunOf(ship);
  EXPECT_FLOAT_EQ(gun->GetMaximumAmmo(), 60);
  EXPECT_FLOAT_EQ(gun->_currentAmmo, 60);
  gun->_currentAmmo = 10;
  // Cleared after the ammo is lowered, so the last entry read below can only come from the
  // refresh: 12 of 60, or 0.2.
  events.ammo.clear();
  world.Seconds(2);
  EXPECT_FLOAT_EQ(gun->_currentAmmo, 12);
  ASSERT_FALSE(events.ammo.empty());
  EXPECT_FLOAT_EQ(events.ammo.back(), 12.0f / 60);
}

TEST_F(WeaponTest, APickUpIsCappedAtTheCapacityAndAnnouncedAsAFraction) {
  Entity* ship = Armed();
  Weapon* gun = GunOf(ship);
  gun->_currentAmmo = 10;
  events.ammo.clear();
  // 10 + 50 would be 60, but the gun holds 30. One event is expected, and it carries the capped
  // value: 30 / 30 = 1.
  gun->_IncreaseAmmo(50);
  EXPECT_FLOAT_EQ(gun->_currentAmmo, 30);
  EXPECT_EQ(events.ammo, (std::vector<float>{1.0f}));
  // The static call takes no weapon and reaches this gun because it was made last. 30 - 100 stops
  // at 0 and does not go negative.
  Weapon::IncreaseAmmo(-100);  // the most recent weapon
  EXPECT_FLOAT_EQ(gun->_currentAmmo, 0);
}

TEST_F(WeaponTest, EnemyWeaponsAnnounceNothingAndEveryBarrelCopyRefreshesItsOwnAmmo) {
  Entity* enemy = Armed(glm::vec3(3, 0, 0), 1, true);
  // Fitting the ship comes before the clear, so the log covers only firing and the refreshes in
  // the four seconds that follow.
  events.ammo.clear();
  enemy->ShootWeapon();
  world.Seconds(4);
  EXPECT_TRUE(events.ammo.empty());

  // Three barrels mean three copies of the gun, each with its own ammo count. Only the copy
  // returned by GunOf is lowered; the enemy from above is still in the world but adds no events.
  Entity* ship = Armed(glm::vec3(0.0f), 3);
  Weapon* firing = GunOf(ship);
  firing->_currentAmmo = 20;
  events.ammo.clear();
  world.Seconds(2);  // one refresh of each copy
  std::vector<float> fractions = events.ammo;
  // Sorting makes the check independent of the order in which the copies refresh. The firing copy
  // goes from 20 to 21, so its values come first. The lowest being 21 / 30 shows that both of its
  // announcements follow the added unit.
  std::sort(fractions.begin(), fractions.end());
  ASSERT_EQ(fractions.size(), 6u) << "three copies, each announcing twice per refresh";
  EXPECT_FLOAT_EQ(fractions[0], 21.0f / 30);
  EXPECT_FLOAT_EQ(fractions[5], 1.0f) << "the copies that do not fire stay full";
}

// A volley charges, fires, waits _delayFire and charges again. With a charge of 2 s and a delay of
// 0.2 s the shots come at 2.0, then 2.0 + 0.2 + 2.0 = 4.2, then 6.4 s.
TEST_F(WeaponTest, VolleysWithBuildUpFireEachShotAfterItsOwnCharge) {
  Weapon* tplGun = gunTpl->GetComponent<Weapon>();
  // These settings go on the template before Armed, because the ship gets its gun from it.
  tplGun->_bulletsToShoot = 3;
  tplGun->_delayFire = 0.2f;
  tplGun->_shootBuildUp = true;
  tplGun->_shootBuildUpDelay = 2;
  tplGun->_shootBuildUpObj = world.engine.CreateTemplate("Charge");
  tplGun->_shootClip = Clip();
  Entity* ship = Armed();
  const double t0 = world.engine.Time();
  const std::uint64_t plays = world.PlayRequests();
  ship->ShootWeapon();
  std::vector<double> times;
  std::size_t seen = 0;
  // Eight seconds leave room after the last shot at 6.4 s, so a fourth shot would be noticed too.
  // The shots stay in the world, so a change in their number marks a new one.
  while (world.engine.Time() - t0 < 8) {
    world.Frames(1);
    if (world.Shots().size() != seen) {
      seen = world.Shots().size();
      times.push_back(world.engine.Time() - t0);
    }
  }
  ASSERT_EQ(times.size(), 3u);
  // Waits end on frame boundaries, so each may end up to one 0.02 s frame late.
  EXPECT_NEAR(times[0], 2.0, 0.021);
  EXPECT_NEAR(times[1], 4.2, 0.041);
  EXPECT_NEAR(times[2], 6.4, 0.061);
  EXPECT_EQ(world.PlayRequests() - plays, 3u) << "the firing sound plays for every shot of the volley";
  EXPECT_EQ(GunOf(ship)->GetGameObject()->GetTransform().ChildCount(), 3u) << "build-ups hang on the weapon";
}

TEST_F(WeaponTest, AVolleyWithoutSoundStaysSilentAndOverlappingVolleysRunSideBySide) {
  Weapon* tplGun = gunTpl->GetComponent<Weapon>();
  tplGun->_bulletsToShoot = 2;
  tplGun->_delayFire = 0.5f;
  tplGun->_shootClip = Clip();
  Entity* ship = Armed();
  Weapon* gun = GunOf(ship);
  const std::uint64_t plays = world.PlayRequests();
  // The second argument turns the sound off, which is why no play request is expected although the
  // gun has a clip. Shoot is called directly to pass it.
  gun->Shoot(ship->_barrelObjs[0]->GetTransform(), false);
  // The volleys start at 0 and 0.2 s and fire again 0.5 s later, at 0.5 and 0.7 s. The counts are
  // read at 0.2, 0.6 and 0.75 s, on either side of those moments.
  world.Seconds(0.2);
  gun->Shoot(ship->_barrelObjs[0]->GetTransform(), false);
  EXPECT_EQ(world.Shots().size(), 2u);
  world.Seconds(0.4);
  EXPECT_EQ(world.Shots().size(), 3u) << "the first volley's second shot";
  world.Seconds(0.15);
  EXPECT_EQ(world.Shots().size(), 4u) << "the second volley's second shot";
  EXPECT_EQ(world.PlayRequests(), plays);
  // The whole test takes under a second, less than the two-second refresh, so no regained unit
  // hides the cost: 30 - 2 = 28.
  EXPECT_FLOAT_EQ(gun->_currentAmmo, 28) << "one unit per volley";
}

TEST_F(WeaponTest, InvadersEnemiesHoldFireWhileAFormationShipIsInTheWay) {
  world.control->_gameType = GameControl::GameType::Invaders;
  struct Case {
    // The subclass belongs to the ship in the way, not to the shooter. It has no effect when a
    // friendly ship stands there.
    EnemyEntity::SubClass sub;
    bool friendlyInTheWay;
    std::size_t shots;
  };
  // Only a plain enemy ship blocks the shot. A boss, an environment piece or a player ship in the
  // same place does not.
  const Case cases[] = {{EnemyEntity::SubClass::Enemy, false, 0},
                        {EnemyEntity::SubClass::Boss, false, 1},
                        {EnemyEntity::SubClass::Environment, false, 1},
                        {EnemyEntity::SubClass::Enemy, true, 1}};
  for (const Case& c : cases) {
    EnemyEntity* shooter = Armed<EnemyEntity>(glm::vec3(0.0f), 1, true);
    GameObject* inTheWay = c.friendlyInTheWay
                               ? world.Place(world.ShipTemplate<FriendlyEntity>("Player", 0), glm::vec3(0, 0, 1))
                               : world.Place(world.EnemyTemplate("Other", c.sub), glm::vec3(0, 0, 1));
    Weapon* gun = GunOf(shooter);
    const float before = gun->_currentAmmo;
    // No frame runs between placing the obstacle and firing, so the weapon has to find a ship that
    // has only just appeared.
    shooter->ShootWeapon();
    EXPECT_EQ(world.Shots().size(), c.shots) << static_cast<int>(c.sub) << " " << c.friendlyInTheWay;
    EXPECT_FLOAT_EQ(gun->_currentAmmo, before - 1) << "the unit is spent either way";
    world.engine.Destroy(shooter->GetGameObject());
    world.engine.Destroy(inTheWay);
    for (ShootObject* s : world.Shots()) world.engine.Destroy(s->GetGameObject());
    world.Frames(1);
  }
}

TEST_F(WeaponTest, HomingShotsPickAFreshEnemyAheadOrFlyStraight) {
  gunTpl->GetComponent<Weapon>()->_homingMissile = true;
  FriendlyEntity* ship = Armed<FriendlyEntity>();
  // With no forward speed the ship stays put, so the barrel position read once below holds for the
  // later shots.
  ship->_entityStats[0]._currentMovementSpeed = 0;
  // Refills the gun before each shot so that ammo never decides the outcome. If no new shot
  // appears it returns a zero vector, whose dot product of 0 fails the comparison with 1.
  auto fire = [&] {
    GunOf(ship)->_currentAmmo = 30;
    const std::size_t before = world.Shots().size();
    ship->ShootWeapon();
    const auto shots = world.Shots();
    return shots.size() > before ? shots.back()->GetTransform().Forward() : glm::vec3(0.0f);
  };
  const glm::vec3 straight = fire();
  EXPECT_NEAR(glm::dot(straight, glm::vec3(0, 0, 1)), 1, 1e-5) << "no enemy: along the barrel";
  // Measured from the ship's origin this is the closest enemy, at 2 units against about 2.24 for
  // Near. Passing over it shows that only enemies ahead count.
  world.Place(world.EnemyTemplate("Behind"), glm::vec3(0, 0, -2));
  GameObject* near = world.Place(world.EnemyTemplate("Near"), glm::vec3(1, 0, 2));
  GameObject* far = world.Place(world.EnemyTemplate("Far"), glm::vec3(-1, 0, 3));
  world.Frames(1);
  const glm::vec3 barrel = ship->_barrelObjs[0]->GetTransform().Position();
  // Enemy ships close in on the player's lane, so the aim is where they are now.
  auto toward = [&](const GameObject* e) { return glm::normalize(e->GetTransform().Position() - barrel); };
  // The same call gives Near, Far and Near again: the enemy chosen last is skipped while another
  // is available.
  EXPECT_NEAR(glm::dot(fire(), toward(near)), 1, 1e-4) << "the nearest enemy ahead";
  EXPECT_NEAR(glm::dot(fire(), toward(far)), 1, 1e-4) << "not the one picked last";
  EXPECT_NEAR(glm::dot(fire(), toward(near)), 1, 1e-4);
  // Both enemies are still ahead, so only the change of mode can make this shot fly straight.
  world.control->_gameType = GameControl::GameType::Invaders;
  EXPECT_NEAR(glm::dot(fire(), glm::vec3(0, 0, 1)), 1, 1e-5) << "no homing in Invaders";
}

TEST_F(WeaponTest, HomingShotsPreferShipsAndNeverPickWhatTheyCannotDestroy) {
  gunTpl->GetComponent<Weapon>()->_homingMissile = true;
  FriendlyEntity* ship = Armed<FriendlyEntity>();
  ship->_entityStats[0]._currentMovementSpeed = 0;
  auto fire = [&] {
    GunOf(ship)->_currentAmmo = 30;
    ship->ShootWeapon();
    return world.Shots().back()->GetTransform().Forward();
  };
  // The distances run against the expected choice: mine 1.2, field about 1.5, rock about 2.1 and
  // enemy ship about 5.1 units from the ship's origin. Picking by distance alone would take the
  // mine first.
  world.Place(world.HazardTemplate("Mine", SpawnedObject::ObjectType::InstaDeath, 0), glm::vec3(0, 0, 1.2f));
  world.Place(world.HazardTemplate("Field", SpawnedObject::ObjectType::ForceField, 4), glm::vec3(0.5f, 0, 1.4f));
  GameObject* rock =
      world.Place(world.HazardTemplate("Rock", SpawnedObject::ObjectType::Enemy, 6), glm::vec3(-0.5f, 0, 2));
  GameObject* enemy = world.Place(world.EnemyTemplate("Enemy"), glm::vec3(1, 0, 5));
  world.Frames(1);
  const glm::vec3 barrel = ship->_barrelObjs[0]->GetTransform().Position();
  auto toward = [&](const GameObject* e) { return glm::normalize(e->GetTransform().Position() - barrel); };
  EXPECT_NEAR(glm::dot(fire(), toward(enemy)), 1, 1e-4) << "an enemy ship before nearer obstacles";
  // The enemy ship was picked last and is skipped this time, which leaves the rock as the next
  // choice. One shot later the ship is available again and wins over the rock.
  EXPECT_NEAR(glm::dot(fire(), toward(rock)), 1, 1e-4) << "then an obstacle it can break, not the mine or field";
  EXPECT_NEAR(glm::dot(fire(), toward(enemy)), 1, 1e-4);
  // Removing both valid targets leaves the mine and the field, so the last shot shows that neither
  // is taken even when nothing else is ahead.
  world.engine.Destroy(enemy);
  world.engine.Destroy(rock);
  world.Frames(1);
  EXPECT_NEAR(glm::dot(fire(), glm::vec3(0, 0, 1)), 1, 1e-5) << "only a mine and a field ahead: straight on";
}

// A slow shot from a fast ship still reaches a target that keeps pace with the ship: the shot
// flies at its own speed relative to its ship, in the lanes only.
TEST_F(WeaponTest, AShotFliesAtItsSpeedRelativeToTheShipThatFiredIt) {
  // The shot's speed of 9 is below the ship's 10. Without the ship's velocity added it would fall
  // behind its own ship and never close the gap.
  GameObject* slowGun = world.WeaponTemplate("SlowGun", world.ShotTemplate("Slow", 9, 1, 1));
  GameObject* tpl = world.ShipTemplate<Entity>("Fast", 1, slowGun);
  Entity* ship = world.PlaceAs<Entity>(tpl, glm::vec3(0, 0, 0));
  ship->_entityStats[0]._currentMovementSpeed = 10;
  // Called by hand because this ship is not made through Armed.
  ship->SpawnWeapons();
  Entity* target =
      world.PlaceAs<EnemyEntity>(world.EnemyTemplate("Pacer", EnemyEntity::SubClass::Enemy, 100), glm::vec3(0, 0, 3));
  world.Frames(2);
  ship->ShootWeapon();
  ASSERT_FALSE(world.Shots().empty());
  EXPECT_EQ(world.Shots().back()->CarrierVelocity(), glm::vec3(0, 0, 10));
  // The gap of 3 units closes at the shot's own 9 units a second, in about a third of a second or
  // 17 frames. The limit of 50 frames leaves a margin, and the loop ends at the first damage.
  for (int i = 0; i < 50 && target->_currentHealth == 100; ++i) {
    // Both ships are moved by hand by the same 0.2 units a frame, so the distance between them
    // stays constant.
    for (Entity* e : {ship, target})
      e->GetTransform().SetPosition(e->GetTransform().Position() + glm::vec3(0, 0, 10 * 0.02f));
    world.Frames(1);
  }
  EXPECT_LT(target->_currentHealth, 100) << "the shot reached the target flying at the ship's speed";

  // The ship still has its speed of 10, so a carrier velocity of zero comes from the mode alone.
  world.control->_gameType = GameControl::GameType::Invaders;
  GunOf(ship)->_currentAmmo = 30;
  ship->ShootWeapon();
  EXPECT_EQ(world.Shots().back()->CarrierVelocity(), glm::vec3(0.0f)) << "Invaders ships do not fly forward";
}

TEST_F(WeaponTest, InvadersScalesShotsAndMuzzleEffectsBySide) {
  world.control->_gameType = GameControl::GameType::Invaders;
  GameObject* flash = world.engine.CreateTemplate("Flash");
  // The effect gets a child because the scale is checked there, not on the effect's root.
  world.engine.CreateTemplate("Spark", &flash->GetTransform());
  gunTpl->GetComponent<Weapon>()->_fireWeaponEffect = flash;
  GameObject* unscaled = world.ShotTemplate("Big", 0);
  // A shot with this off keeps its own size whichever side fires it.
  unscaled->GetComponent<ShootObject>()->_scale = false;
  Entity* player = Armed();
  player->ShootWeapon();
  EXPECT_FLOAT_EQ(world.Shots().back()->GetTransform().LocalScale().x, 0.5f);
  GameObject* fx = nullptr;
  for (GameObject* go : world.engine.ActiveScene().Roots())
    if (go->Name() == "Flash") fx = go;
  ASSERT_NE(fx, nullptr);
  EXPECT_FLOAT_EQ(fx->GetTransform().Child(0)->LocalScale().x, 0.5f);
  Entity* enemy = Armed(glm::vec3(3, 0, 0), 1, true);
  enemy->ShootWeapon();
  EXPECT_FLOAT_EQ(world.Shots().back()->GetTransform().LocalScale().x, 0.3f);
  // Changes only this placed gun. The same enemy that scaled its last shot to 0.3 now fires one
  // that stays at 1.
  GunOf(enemy)->_shootObj = unscaled->GetComponent<ShootObject>();
  enemy->ShootWeapon();
  EXPECT_FLOAT_EQ(world.Shots().back()->GetTransform().LocalScale().x, 1.0f);
}

}  // namespace
