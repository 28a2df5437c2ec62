/*
 * Builds the catalogue of unlockable items from the tuning table. For each row, BuildCatalogue
 * finds the matching template object, attaches an Unlockable to it and fills in its key, cost,
 * stats, icon name and compatible ships. The result is kept in gCatalogue: Items builds it on
 * first use, and PrepareCatalogue queues that same build in a scene's setup. FindItem searches the
 * built items, while StarterLoadout reads the tuning table directly and needs no build.
 */
#include "content/Catalogue.h"

#include <charconv>
#include <memory>

#include "content/HangarTuning.h"
#include "content/Icons.h"
#include "content/Look.h"
#include "content/Templates.h"
#include "content/Tuning.h"
#include "flow/LockVisuals.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"
#include "ships/Weapon.h"

namespace starvane::content {
namespace {

namespace t = tuning;
using MB = MeshBuilder;
using UT = Unlockable::UnlockType;

// Null means not built yet, which is what PrepareCatalogue and Items test.
Resettable<std::shared_ptr<Catalogue>> gCatalogue{nullptr};

// Shortest form of a number: 0.45 stays "0.45", 30 is "30".
std::string Num(float v) {
  char buf[32];
  // to_chars ignores the locale and writes no terminating zero, so the string is made from the
  // range up to `end`.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

void Stats(Unlockable* u, const char* h1, std::string s1, const char* h2, std::string s2, const char* h3,
           std::string s3) {
  u->_stats1head = h1;
  u->_stats1 = std::move(s1);
  u->_stats2head = h2;
  u->_stats2 = std::move(s2);
  u->_stats3head = h3;
  u->_stats3 = std::move(s3);
}

// The first match wins, so the order of the tests is a priority: a homing weapon with a blast
// radius shows "Homing". With none of the special traits, 3 bullets give "3 per shot" and 1 gives
// "Rapid".
std::string Trait(const t::WeaponTuning& w) {
  if (w.beam) return "Beam " + Num(w.beamLength);
  if (w.homing) return "Homing";
  if (w.bounce) return "Bounces " + std::to_string(w.timesToBounce);
  if (w.aoeRadius > 0) return "Blast " + Num(w.aoeRadius);
  if (w.bulletsToShoot > 1) return std::to_string(w.bulletsToShoot) + " per shot";
  return "Rapid";
}

void WeaponStats(Unlockable* u, const t::WeaponTuning& w) {
  Stats(u, "Damage", Num(w.minDamage) + "-" + Num(w.maxDamage), "Ammo", Num(w.maximumAmmo), "Trait", Trait(w));
}

const char* ShieldTypeName(Shield::ShieldType type) {
  switch (type) {
    case Shield::ShieldType::Magnetic:
      return "Magnetic";
    case Shield::ShieldType::Dark:
      return "Dark";
    case Shield::ShieldType::Regenerative:
      return "Regenerative";
    case Shield::ShieldType::Quantum:
      return "Quantum";
    case Shield::ShieldType::Standard:
      // Leaves the switch for the shared return below, which also serves any value without a case.
      break;
  }
  return "Standard";
}

// A padlock: body with a keyhole, shackle on top, in the warm red of a warning.
GameObject* BuildLockMarker() {
  MB b;
  const glm::vec4 red(1.0f, 0.32f, 0.22f, 1.0f), dark(0.16f, 0.06f, 0.05f, 0.0f);
  b.SetColor(dark).Box({0.2f, 0.16f, 0.06f});
  b.SetColor(red).Box({0.21f, 0.02f, 0.065f}, MB::Pose({0, 0.07f, 0}));
  b.SetColor(red).Box({0.21f, 0.02f, 0.065f}, MB::Pose({0, -0.07f, 0}));
  b.SetColor(red).Cylinder(0.022f, 0.07f, 8, MB::Pose({0, 0.012f, -0.02f}, {90, 0, 0}));
  b.SetColor(red).Box({0.014f, 0.045f, 0.07f}, MB::Pose({0, -0.02f, 0}));
  b.SetColor(red).Torus(0.065f, 0.016f, 16, 5, MB::Pose({0, 0.09f, 0}, {90, 0, 0}));
  GameObject* go = Engine::Get().CreateTemplate("Lock Marker");
  go->AddComponent<LockVisuals>();
  // The lift, scale and spin sit on this child, so the root's own transform stays free for placing
  // the marker.
  GameObject* model = Engine::Get().CreateTemplate("Padlock", &go->GetTransform());
  model->GetTransform().SetLocalPosition({0, t::kHangar.lockHeight, 0});
  model->GetTransform().SetLocalScale(glm::vec3(0.7f));
  model->AddComponent<MeshRenderer>(b.Build(), Material::Lit({1, 1, 1}, glm::vec3(1.6f)));
  // At 70 degrees per second a full turn takes about 5.1 seconds.
  model->AddComponent<Spin>()->degreesPerSecond = {0, 70, 0};
  return go;
}

// The row is an index into the table its type selects, so the same number means a different object
// for a shield than for a ship; both ship types share one table. BuildCatalogue uses the result
// unchecked, so a new type needs a case here.
GameObject* ItemObject(const Library& lib, const t::ItemTuning& it) {
  const auto row = static_cast<std::size_t>(it.row);
  switch (it.type) {
    case UT::Ship:
    case UT::BonusShip:
      return lib.playerShips[row].Get();
    case UT::Primary:
      return lib.primaries[row].model.Get();
    case UT::Secondary:
      return lib.secondaries[row].model.Get();
    case UT::Shield:
      return lib.shields[row].Get();
  }
  return nullptr;
}

// Reads the tuning tables with the same row that ItemObject uses on the library, so both must keep
// the same order or an item would show another's stats.
void Describe(const Library& lib, Unlockable* u, const t::ItemTuning& it) {
  const auto row = static_cast<std::size_t>(it.row);
  switch (it.type) {
    case UT::Ship:
    case UT::BonusShip: {
      const t::PlayerShipTuning& s = t::kPlayerShips[row];
      u->_displayName = s.name;
      Stats(u, "Health", Num(s.health), "Speed", Num(s.speed), "Guns", std::to_string(s.barrels));
      break;
    }
    case UT::Primary:
      u->_displayName = t::kPrimaryWeapons[row].name;
      WeaponStats(u, t::kPrimaryWeapons[row]);
      // The Unlockable sits on the weapon's model, so the link to the Weapon component on the
      // separate weapon template is stored here.
      u->_linkedWeaponObj = lib.primaries[row].weapon->GetComponent<Weapon>();
      break;
    case UT::Secondary:
      u->_displayName = t::kSecondaryWeapons[row].name;
      WeaponStats(u, t::kSecondaryWeapons[row]);
      u->_linkedWeaponObj = lib.secondaries[row].weapon->GetComponent<Weapon>();
      break;
    case UT::Shield: {
      const t::ShieldTuning& s = t::kShields[row];
      u->_displayName = s.name;
      // A rate of 5 with an interval of 2 reads "5 / 2 s"; a rate of zero reads "None".
      Stats(u, "Strength", Num(s.defaultShield), "Regen",
            s.regenRate > 0 ? Num(s.regenRate) + " / " + Num(s.regenInterval) + " s" : std::string("None"), "Type",
            ShieldTypeName(s.type));
      break;
    }
  }
}

void BuildCatalogue() {
  const Library& lib = Templates();
  auto cat = std::make_shared<Catalogue>();
  cat->lockMarker = BuildLockMarker();
  for (const t::ItemTuning& it : t::kCatalogue) {
    GameObject* go = ItemObject(lib, it);
    Unlockable* u = go->AddComponent<Unlockable>();
    u->_unlockKey = it.key;
    u->_unlockType = it.type;
    // Bonus ships cost 0 whatever their table row says.
    u->_cost = it.type == UT::BonusShip ? 0 : it.cost;
    u->_alwaysUnlocked = it.alwaysUnlocked;
    u->_description = it.description;
    u->_icon = IconName(it.key);
    // All items share this one marker template.
    u->_lockedVisuals = cat->lockMarker;
    Describe(lib, u, it);
    if (it.type == UT::Ship || it.type == UT::BonusShip) {
      // The ship detail shows the ship's own icon.
      if (auto* ship = go->GetComponent<FriendlyEntity>(); ship && ship->_entityIcon.empty())
        ship->_entityIcon = u->_icon;
      cat->hangarShips.emplace_back(go);
    } else {
      // Bit s of the mask stands for player ship s: a mask of 5 (binary 101) fits ships 0 and 2.
      for (std::size_t s = 0; s < lib.playerShips.size(); ++s)
        if (it.ships & (1u << s)) u->_compatibleShips.emplace_back(lib.playerShips[s]->GetComponent<FriendlyEntity>());
    }
    cat->items.emplace_back(u);
  }
  // Stored before the icons are built, so from here on Items() returns this catalogue instead of
  // starting a second build.
  gCatalogue = std::move(cat);
  BuildIcons();
}

}  // namespace

// Templates are queued first because the catalogue attaches its items to them. A finished
// catalogue is not queued again, since another build would add a second Unlockable to each
// template.
void PrepareCatalogue(SceneSetup& setup) {
  PrepareTemplates(setup);
  if (!gCatalogue.Value()) setup.Prepare([] { Items(); });
}

Catalogue& Items() {
  if (!gCatalogue.Value()) BuildCatalogue();
  return *gCatalogue.Value();
}

// An empty key returns at once without triggering a build. Where items share a key, the ship
// decides, then catalogue order.
Unlockable* FindItem(const std::string& key, const std::string& shipName) {
  if (key.empty()) return nullptr;
  for (const Ref<Unlockable>& ref : Items().items)
    if (Unlockable* u = ref.Get(); u && u->_unlockKey == key && u->CompatibleWith(shipName)) return u;
  return nullptr;
}

// If several always-unlocked rows fill the same slot, the last one wins; a slot without such a row
// keeps the default of ShipLoadout.
ShipLoadout StarterLoadout() {
  ShipLoadout loadout;
  for (const t::ItemTuning& it : t::kCatalogue) {
    if (!it.alwaysUnlocked) continue;
    switch (it.type) {
      case UT::Ship:
      case UT::BonusShip:
        // The ship is stored by its name, the other slots by item key.
        loadout._shipName = t::kPlayerShips[static_cast<std::size_t>(it.row)].name;
        break;
      case UT::Primary:
        loadout._primary = it.key;
        break;
      case UT::Secondary:
        loadout._secondary = it.key;
        break;
      case UT::Shield:
        loadout._defence = it.key;
        break;
    }
  }
  return loadout;
}

std::string IconName(const std::string& key) { return "icon/" + key; }

}  // namespace starvane::content
