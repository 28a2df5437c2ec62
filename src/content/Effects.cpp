/*
 * Builds the template objects that the game's visual effects and single sounds are copied from,
 * and gathers them in an EffectSet. Most templates are put together the same way: Effect creates
 * one with a life timer, each layer of particles is filled in as a ParticleSettings and attached
 * as its own ParticleSystem, Sound adds a clip where wanted, and the object goes into the set.
 * Burst supplies the base values of a layer, which callers then override before attaching it. The
 * damage smoke and the sound object carry no timer. ExhaustSettings stands apart and only returns
 * settings for others to attach.
 */
#include "content/Effects.h"

#include "platform/audio/AudioSource.h"
#include "ships/SelfDeactivator.h"

namespace starvane::content {
namespace {

// Base for a one-off puff. Fields not set here, such as drag, gravity, stretch, space and emission
// rate, keep the defaults of ParticleSettings until the caller changes them.
ParticleSettings Burst(int count, float speedMin, float speedMax, float lifeMin, float lifeMax, float size,
                       const glm::vec4& start, const glm::vec4& end) {
  ParticleSettings s;
  s.burstCount = count;
  s.shape = ParticleShape::Point;
  s.speedMin = speedMin;
  s.speedMax = speedMax;
  s.lifetimeMin = lifeMin;
  s.lifetimeMax = lifeMax;
  s.startSize = size;
  // Particles shrink to 15% of their start size, so 0.2 ends at 0.03. A layer that should swell
  // has to overwrite endSize after the call.
  s.endSize = size * 0.15f;
  s.startColor = start;
  s.endColor = end;
  return s;
}

// The timer takes the whole object away, particles included, so life has to exceed the longest
// particle lifetime of a burst: hit sparks live up to 0.22 in an object that lasts 0.4.
GameObject* Effect(Engine& e, const char* name, float life, bool pooled = true) {
  GameObject* go = e.CreateTemplate(name);
  auto* sd = go->AddComponent<SelfDeactivator>();
  sd->duration = life;
  sd->useObjectPool = pooled;
  return go;
}

// Play on awake ties the clip to the moment a copy wakes, so whoever spawns the effect has no
// separate sound call to make.
void Sound(GameObject* go, const AudioClip* clip, float volume = 1.0f) {
  auto* src = go->AddComponent<AudioSource>();
  src->SetClip(clip);
  src->SetPlayOnAwake(true);
  src->SetVolume(volume);
}

// Flash, fireball, expanding ring and sparks with trails in `tint` (explosions).
void Explosion(GameObject* go, float scale, const glm::vec3& tint) {
  // Scale multiplies sizes, speeds and radii in all four layers, but not counts, lifetimes, drag
  // or gravity: a larger explosion reaches further in the same time instead of lasting longer.
  // With no speed of their own, the two flash particles start on one spot and overlap.
  ParticleSettings flash = Burst(2, 0, 0, 0.18f, 0.28f, 1.1f * scale, {1.0f, 0.92f, 0.85f, 1.0f}, {tint, 0.0f});
  // Replaces the shrink from Burst, so the flash swells: at scale 0.42 it goes from about 0.46 to
  // 0.76.
  flash.endSize = 1.8f * scale;
  go->AddComponent<ParticleSystem>(flash);

  ParticleSettings fire =
      Burst(26, 0.2f * scale, 1.0f * scale, 0.45f, 0.8f, 0.38f * scale, {1.0f, 0.55f, 0.3f, 0.8f}, {tint * 0.7f, 0.0f});
  fire.shape = ParticleShape::Sphere;
  fire.shapeRadius = 0.1f * scale;
  fire.drag = 1.5f;
  go->AddComponent<ParticleSystem>(fire);

  // The narrow speed range keeps the particles abreast, so they read as one expanding circle. A
  // wide range, like that of the sparks below, would smear it.
  ParticleSettings ring =
      Burst(70, 2.6f * scale, 3.0f * scale, 0.5f, 0.65f, 0.09f * scale, {tint, 0.9f}, {0.5f, 0.1f, 1.0f, 0.0f});
  ring.shape = ParticleShape::Ring;
  ring.shapeRadius = 0.08f * scale;
  ring.drag = 1.4f;
  ring.stretch = 0.03f;
  go->AddComponent<ParticleSystem>(ring);

  ParticleSettings sparks = Burst(48, 2.0f * scale, 5.5f * scale, 0.4f, 1.0f, 0.04f * scale, {1.0f, 0.85f, 0.55f, 1.0f},
                                  {1.0f, 0.25f, 0.2f, 0.0f});
  sparks.shape = ParticleShape::Sphere;
  sparks.shapeRadius = 0.04f * scale;
  sparks.drag = 1.1f;
  sparks.gravity = {0, -2.0f, 0};
  sparks.stretch = 0.05f;
  go->AddComponent<ParticleSystem>(sparks);
}

// Dark hull plates with glowing edges, thrown out and falling: what is left of a ship.
void HullDebris(GameObject* go, float scale) {
  // Adds two layers to the same object as Explosion, so the player's burst carries six particle
  // systems.
  ParticleSettings plates = Burst(22, 0.8f * scale, 2.6f * scale, 0.9f, 1.6f, 0.11f * scale,
                                  {0.55f, 0.75f, 0.85f, 1.0f}, {0.12f, 0.14f, 0.2f, 0.0f});
  plates.shape = ParticleShape::Sphere;
  plates.shapeRadius = 0.12f * scale;
  // The plates keep about 64% of their size, where Burst would leave 15%, so they still look like
  // solid pieces while the end colour's zero alpha fades them out.
  plates.endSize = 0.07f * scale;
  plates.drag = 0.6f;
  plates.gravity = {0, -2.5f, 0};
  go->AddComponent<ParticleSystem>(plates);
  ParticleSettings embers = Burst(40, 1.2f * scale, 3.5f * scale, 0.6f, 1.3f, 0.035f * scale, {0.7f, 1.0f, 1.0f, 1.0f},
                                  {0.2f, 0.5f, 1.0f, 0.0f});
  embers.shape = ParticleShape::Sphere;
  embers.shapeRadius = 0.08f * scale;
  embers.drag = 0.9f;
  // Weaker gravity and more drag than the plates have, so the embers hang in the air while the
  // plates drop.
  embers.gravity = {0, -1.2f, 0};
  embers.stretch = 0.04f;
  go->AddComponent<ParticleSystem>(embers);
}

void Sparks(GameObject* go, const glm::vec3& tint, int count, float speed) {
  ParticleSettings s = Burst(count, speed * 0.4f, speed, 0.1f, 0.22f, 0.03f, {0.9f, 1.0f, 1.0f, 1.0f}, {tint, 0.0f});
  s.drag = 3.0f;
  s.stretch = 0.04f;
  go->AddComponent<ParticleSystem>(s);
  ParticleSettings glow = Burst(1, 0, 0, 0.1f, 0.14f, 0.18f, {tint, 0.6f}, {tint, 0.0f});
  glow.endSize = 0.06f;
  go->AddComponent<ParticleSystem>(glow);
}

}  // namespace

ParticleSettings ExhaustSettings(const glm::vec4& start, const glm::vec4& end, float rate) {
  ParticleSettings s;
  s.burstCount = 0;
  s.emissionRate = rate;
  s.shape = ParticleShape::Cone;
  s.coneAngle = 7;
  s.speedMin = 1.4f;
  s.speedMax = 2.2f;
  s.lifetimeMin = 0.1f;
  s.lifetimeMax = 0.2f;
  s.startSize = 0.065f;
  s.endSize = 0.008f;
  s.startColor = start;
  s.endColor = end;
  return s;
}

EffectSet BuildEffects(Engine& e, const SoundSet& sounds) {
  EffectSet fx;
  // Magenta marks enemies and cyan the player, in explosions, hit sparks, muzzle flashes and
  // charge glows alike.
  const glm::vec3 magenta(1.0f, 0.3f, 0.8f), cyan(0.3f, 0.9f, 1.0f);

  GameObject* boom = Effect(e, "Explosion", 1.4f);
  Explosion(boom, 0.42f, magenta);
  // The three ship explosions share one clip; this one is turned down, while the player's and the
  // boss's play at full volume.
  Sound(boom, sounds.explosion, 0.8f);
  fx.explosion = boom;

  GameObject* playerBoom = Effect(e, "PlayerExplosion", 2.0f);
  // The end of a run: much bigger than an enemy's, with hull plates flying, and lifted towards the
  // chase camera so the mine or rock the ship died on does not swallow it. The death beat slows
  // time over it, so it fills the second before the panel.
  GameObject* playerBurst = e.CreateObject("Burst", &playerBoom->GetTransform());
  // The offset sits on a child because the root is what gets placed in the world; on the root, it
  // would be lost once a copy is given a position. The timer and the sound stay on the root.
  playerBurst->GetTransform().SetLocalPosition({0, 0.2f, -0.3f});
  Explosion(playerBurst, 0.95f, cyan);
  HullDebris(playerBurst, 0.95f);
  Sound(playerBoom, sounds.explosion);
  fx.playerExplosion = playerBoom;

  GameObject* bossBoom = Effect(e, "BossExplosion", 2.5f);
  Explosion(bossBoom, 1.4f, magenta);
  Sound(bossBoom, sounds.explosion);
  fx.bossExplosion = bossBoom;

  GameObject* debris = Effect(e, "Debris", 1.2f);
  {
    ParticleSettings chunks =
        Burst(16, 0.4f, 1.3f, 0.4f, 0.7f, 0.045f, {0.75f, 0.62f, 0.5f, 0.9f}, {0.4f, 0.3f, 0.25f, 0.0f});
    chunks.shape = ParticleShape::Sphere;
    chunks.shapeRadius = 0.08f;
    chunks.drag = 1.2f;
    debris->AddComponent<ParticleSystem>(chunks);
    // These embers keep the Point shape from Burst and leave from the centre, while the chunks
    // start on a sphere around it.
    ParticleSettings embers =
        Burst(20, 0.8f, 2.0f, 0.2f, 0.4f, 0.025f, {1.0f, 0.65f, 0.25f, 1.0f}, {1.0f, 0.3f, 0.05f, 0.0f});
    embers.stretch = 0.03f;
    embers.drag = 2.0f;
    debris->AddComponent<ParticleSystem>(embers);
  }
  Sound(debris, sounds.hit, 0.9f);
  fx.debris = debris;

  GameObject* hitP = Effect(e, "HitSparksCyan", 0.4f);
  Sparks(hitP, cyan, 12, 1.6f);
  fx.hitPlayerShot = hitP;
  GameObject* hitE = Effect(e, "HitSparksMagenta", 0.4f);
  Sparks(hitE, magenta, 12, 1.6f);
  fx.hitEnemyShot = hitE;

  auto muzzle = [&](const char* name, const glm::vec3& tint) {
    // The life is barely longer than the longest particle lifetime of 0.1, so under rapid fire the
    // copies are soon free again.
    GameObject* m = Effect(e, name, 0.15f);
    ParticleSettings s = Burst(8, 0.5f, 1.6f, 0.05f, 0.1f, 0.06f, {tint, 1.0f}, {tint, 0.0f});
    s.shape = ParticleShape::Cone;
    s.coneAngle = 25;
    m->AddComponent<ParticleSystem>(s);
    return m;
  };
  fx.muzzlePlayer = muzzle("MuzzleCyan", cyan);
  fx.muzzleEnemy = muzzle("MuzzleMagenta", magenta);

  auto buildUp = [&](const char* name, const glm::vec3& tint) {
    GameObject* b = Effect(e, name, 0.6f);
    ParticleSettings s;
    s.burstCount = 0;
    s.emissionRate = 60;
    s.duration = 0.55f;
    s.shape = ParticleShape::Sphere;
    s.shapeRadius = 0.22f;
    s.speedMin = -0.5f;  // drawn in towards the barrel
    // The minimum is the more negative value, so the range stays in order. The fastest and
    // longest-lived particle covers 0.5 x 0.4 = 0.2 units, less than the radius of 0.22, so one
    // that starts at the rim does not shoot out past the centre.
    s.speedMax = -0.35f;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.4f;
    s.startSize = 0.02f;
    s.endSize = 0.06f;
    // The reverse of the other effects: alpha climbs from 0.3 to 0.9 and the size triples, so the
    // charge gathers strength instead of fading.
    s.startColor = {tint, 0.3f};
    s.endColor = {1.0f, 1.0f, 1.0f, 0.9f};
    // Local space keeps the particles with the moving barrel; otherwise the glow would be left
    // behind in the world.
    s.space = ParticleSpace::Local;
    b->AddComponent<ParticleSystem>(s);
    // One still particle whose lifetime nearly fills the 0.6 of the object, swelling from 0.05 to
    // 0.22 as the charge builds.
    ParticleSettings core = Burst(1, 0, 0, 0.5f, 0.55f, 0.05f, {tint, 0.4f}, {1.0f, 1.0f, 1.0f, 0.9f});
    core.endSize = 0.22f;
    core.space = ParticleSpace::Local;
    b->AddComponent<ParticleSystem>(core);
    return b;
  };
  fx.buildUpPlayer = buildUp("BuildUpCyan", cyan);
  fx.buildUpEnemy = buildUp("BuildUpMagenta", magenta);

  GameObject* warp = Effect(e, "Warp", 1.5f);
  {
    // Speed times lifetime gives streaks that reach from 18 x 0.3 = 5.4 to 30 x 0.6 = 18 units
    // ahead, held together by the narrow cone.
    ParticleSettings streak =
        Burst(60, 18.0f, 30.0f, 0.3f, 0.6f, 0.06f, {0.85f, 1.0f, 1.0f, 1.0f}, {0.2f, 0.6f, 1.0f, 0.0f});
    streak.shape = ParticleShape::Cone;
    streak.coneAngle = 3;
    streak.stretch = 0.08f;
    warp->AddComponent<ParticleSystem>(streak);
    ParticleSettings flash = Burst(1, 0, 0, 0.25f, 0.3f, 0.6f, {0.8f, 1.0f, 1.0f, 1.0f}, {0.2f, 0.5f, 1.0f, 0.0f});
    flash.endSize = 2.0f;
    warp->AddComponent<ParticleSystem>(flash);
  }
  fx.warp = warp;

  GameObject* portal = Effect(e, "PortalSwirl", 1.0f);
  {
    ParticleSettings swirl =
        Burst(50, 0.6f, 1.2f, 0.4f, 0.8f, 0.05f, {0.7f, 0.6f, 1.0f, 1.0f}, {0.2f, 0.9f, 1.0f, 0.0f});
    swirl.shape = ParticleShape::Ring;
    swirl.shapeRadius = 0.35f;
    swirl.orbitSpeed = 6.0f;
    // The orbit has to turn around the ship as it flies on, so the particles move in the object's
    // own space.
    swirl.space = ParticleSpace::Local;
    portal->AddComponent<ParticleSystem>(swirl);
  }
  fx.portalEntered = portal;

  // Stays on the ship until healing removes it, so no timer.
  GameObject* damaged = e.CreateTemplate("DamagedSmoke");
  {
    ParticleSettings smoke;
    smoke.burstCount = 0;
    smoke.emissionRate = 26;
    smoke.shape = ParticleShape::Sphere;
    smoke.shapeRadius = 0.05f;
    smoke.speedMin = 0.1f;
    smoke.speedMax = 0.3f;
    // The pull along -z draws the smoke out into a trail while the small upward part lifts it.
    smoke.gravity = {0, 0.4f, -2.0f};
    smoke.lifetimeMin = 0.4f;
    smoke.lifetimeMax = 0.7f;
    smoke.startSize = 0.06f;
    smoke.endSize = 0.2f;
    smoke.startColor = {0.35f, 0.3f, 0.3f, 0.35f};
    smoke.endColor = {0.1f, 0.1f, 0.12f, 0.0f};
    damaged->AddComponent<ParticleSystem>(smoke);
    // The copy takes over the shape, its radius and the zero burst count, so later changes to
    // those in the smoke reach the sparks too. It must come after the smoke's fields are filled
    // in.
    ParticleSettings sparks = smoke;
    sparks.emissionRate = 10;
    sparks.speedMin = 0.6f;
    sparks.speedMax = 1.4f;
    sparks.gravity = {0, -1.5f, -2.0f};
    sparks.lifetimeMin = 0.15f;
    sparks.lifetimeMax = 0.3f;
    sparks.startSize = 0.025f;
    sparks.endSize = 0.0f;
    sparks.stretch = 0.03f;
    sparks.startColor = {1.0f, 0.7f, 0.3f, 1.0f};
    sparks.endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    damaged->AddComponent<ParticleSystem>(sparks);
  }
  fx.damagedShip = damaged;

  GameObject* zap = Effect(e, "ForceFieldZap", 0.5f);
  {
    ParticleSettings s = Burst(30, 0.5f, 2.0f, 0.1f, 0.3f, 0.035f, {0.6f, 0.85f, 1.0f, 1.0f}, {0.2f, 0.4f, 1.0f, 0.0f});
    s.shape = ParticleShape::Ring;
    s.shapeRadius = 0.2f;
    s.stretch = 0.05f;
    zap->AddComponent<ParticleSystem>(s);
  }
  Sound(zap, sounds.hit, 0.7f);
  fx.forceFieldZap = zap;

  // One index picks the colour, the name and the slot in pickupBurst, so the order has to follow
  // the Collectable types. A sixth type needs both arrays, the loop bound and the array in
  // EffectSet extended together.
  const glm::vec3 pickColours[5] = {
      {0.66f, 0.3f, 1.0f}, {0.25f, 1.0f, 0.45f}, {1.0f, 0.88f, 0.2f}, {1.0f, 0.62f, 0.15f}, {0.25f, 0.55f, 1.0f}};
  const char* pickNames[5] = {"PickupBurstViolet", "PickupBurstGreen", "PickupBurstYellow", "PickupBurstOrange",
                              "PickupBurstBlue"};
  for (int i = 0; i < 5; ++i) {
    GameObject* p = Effect(e, pickNames[i], 0.6f);
    ParticleSettings s = Burst(18, 0.4f, 1.1f, 0.2f, 0.4f, 0.03f, {1.0f, 1.0f, 1.0f, 1.0f}, {pickColours[i], 0.0f});
    s.drag = 2.5f;
    s.stretch = 0.02f;
    p->AddComponent<ParticleSystem>(s);
    // Nearly equal speeds again give a clean circle, which starts at radius 0.05 and grows by 0.2
    // to 0.26 before it is gone.
    ParticleSettings ring = Burst(20, 0.9f, 1.0f, 0.22f, 0.26f, 0.025f, {pickColours[i], 1.0f}, {pickColours[i], 0.0f});
    ring.shape = ParticleShape::Ring;
    ring.shapeRadius = 0.05f;
    p->AddComponent<ParticleSystem>(ring);
    // The pop: a short bright light in the pick-up's colour that swells and fades.
    ParticleSettings pop = Burst(1, 0, 0, 0.16f, 0.18f, 0.12f, {glm::mix(pickColours[i], glm::vec3(1.0f), 0.6f), 1.0f},
                                 {pickColours[i], 0.0f});
    // The pop swells almost sixfold from 0.12. Its start colour is mixed 60% towards white, so
    // violet (0.66, 0.3, 1.0) begins at about (0.86, 0.72, 1.0) and then settles into the pure
    // colour.
    pop.endSize = 0.7f;
    p->AddComponent<ParticleSystem>(pop);
    fx.pickupBurst[static_cast<std::size_t>(i)] = p;
  }

  // A bare source without clip or timer: the clip differs from sound to sound, so the object's
  // life ends with the playback and not after a fixed time.
  GameObject* sound = e.CreateTemplate("Sound");
  sound->AddComponent<AudioSource>()->SetDestroyWhenFinished(true);
  fx.soundObject = sound;
  return fx;
}

}  // namespace starvane::content
