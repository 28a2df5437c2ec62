#pragma once
// The hangar's numbers: the order of the showcase ships, the catalogue of unlockable items with
// their prices, and the placement of the hangar camera. Prices follow what a won run banks (coins
// plus coins x score / 250): about 5 dark matter at level 1, 70 to 100 at level 2, 80 to 170 at
// level 3 and 100 to 380 from level 5 on, as the bot flies them. The first unlocks are within
// reach after two or three won runs; the last ones take many.
#include <array>
#include <glm/glm.hpp>

#include "progress/Unlockable.h"

namespace starvane::content::tuning {

// clang-format off

/// Ships an item fits: a bit per row of kPlayerShips (0 Vanguard, 1 Wraith, 2 Bulwark, 3 Halcyon,
/// 4 Corsair).
inline constexpr unsigned kVanguard = 1, kWraith = 2, kBulwark = 4, kHalcyon = 8, kCorsair = 16, kAllShips = 31;

/// One unlockable item: a ship (row of kPlayerShips), a primary or secondary weapon (row of
/// kPrimaryWeapons / kSecondaryWeapons) or a shield (row of kShields).
struct ItemTuning {
  const char* key = "";
  Unlockable::UnlockType type = Unlockable::UnlockType::Primary;
  int row = 0;
  int cost = 0;                   ///< dark matter
  bool alwaysUnlocked = false;
  unsigned ships = kAllShips;     ///< weapons and shields
  const char* description = "";
};

using UT = Unlockable::UnlockType;

/// The showcase ships, left to right, then every weapon and shield: the order of every search.
inline constexpr std::array<ItemTuning, 17> kCatalogue{{
    {.key = "ship.vanguard", .type = UT::Ship, .row = 0, .alwaysUnlocked = true, .description = "The toughest plain hull in the hangar. Every pilot starts here."},
    {.key = "ship.wraith", .type = UT::Ship, .row = 1, .cost = 250, .description = "The fastest hull: first to every level's goal, on little armour."},
    {.key = "ship.halcyon", .type = UT::BonusShip, .row = 3, .description = "A courier on loan to every pilot: quick, light, never for sale."},
    {.key = "ship.bulwark", .type = UT::Ship, .row = 2, .cost = 4500, .description = "Mends its own hull; its missiles find their own target."},
    {.key = "ship.corsair", .type = UT::Ship, .row = 4, .cost = 12000, .description = "Built for the hardest levels: blast shells, a recharging shield."},
    {.key = "primary.pulse-cannon", .type = UT::Primary, .row = 0, .alwaysUnlocked = true, .description = "Reliable bolts, fast reload."},
    {.key = "primary.scatter-blaster", .type = UT::Primary, .row = 1, .cost = 450, .description = "Three pellets a shot for crowded lanes."},
    {.key = "primary.ricochet-driver", .type = UT::Primary, .row = 3, .cost = 1500, .description = "Discs that bounce on to the next target."},
    {.key = "primary.seeker-launcher", .type = UT::Primary, .row = 2, .cost = 3250, .ships = kAllShips & ~kWraith, .description = "Missiles that find their own way."},
    {.key = "primary.nova-mortar", .type = UT::Primary, .row = 4, .cost = 7000, .ships = kVanguard | kBulwark | kCorsair, .description = "Slow shells that burst over an area."},
    {.key = "secondary.arc-beam", .type = UT::Secondary, .row = 1, .alwaysUnlocked = true, .description = "A sustained ray that cuts through a lane."},
    {.key = "secondary.charge-lance", .type = UT::Secondary, .row = 0, .cost = 600, .description = "A charged bolt that bursts on impact."},
    {.key = "shield.standard-bubble", .type = UT::Shield, .row = 0, .alwaysUnlocked = true, .description = "A plain bubble that takes the hits first."},
    {.key = "shield.magnet-field", .type = UT::Shield, .row = 1, .cost = 1000, .description = "Pulls nearby pick-ups in while it is up."},
    {.key = "shield.regen-halo", .type = UT::Shield, .row = 3, .cost = 2500, .description = "Recharges itself over time."},
    {.key = "shield.dark-veil", .type = UT::Shield, .row = 2, .cost = 5500, .ships = kBulwark | kCorsair | kVanguard, .description = "The strongest plain shield."},
    {.key = "shield.quantum-shell", .type = UT::Shield, .row = 4, .cost = 10000, .ships = kBulwark | kCorsair | kHalcyon, .description = "Recharges and pulls in pick-ups."},
}};

/// Where the showcase ships stand and how the hangar camera frames them.
struct HangarLayout {
  float spacing = 1.05f;             ///< between neighbouring ship positions, along x
  float shipYaw = 205;              ///< degrees: the nose turned towards the camera
  glm::vec3 cameraOffset{0.0f, 0.5f, -1.55f};  ///< from the first ship position
  glm::vec3 lookAt{0.0f, -0.1f, 0.05f};          ///< relative to the first position
  float fieldOfView = 50;
  float smoothing = 5;
  float lockHeight = 0.26f;         ///< lock marker above the ship
  float portraitAspect = 0.5625f;   ///< width / height of a phone held upright: the ship up close
  float wideAspect = 1.78f;         ///< a 16:9 screen: the lens pulled back by wideDolly
  float wideDolly = 0.7f;           ///< units
};
inline constexpr HangarLayout kHangar{};

// clang-format on

}  // namespace starvane::content::tuning
