// Every kind of thing a player must tell apart in a run, rendered with its real template against each
// environment's sky and looked at through simulated colour-vision deficiencies: each kind must stand
// out from the sky, and kinds met in the same lane must differ in brightness or in colour as those
// players see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/Look.h"
#include "content/Templates.h"
#include "desktop/TestWindow.h"
#include "platform/core/Engine.h"
#include "platform/desktop/RenderSystem.h"
#include "platform/desktop/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "ships/Collectable.h"
#include "ships/ShootObject.h"
#include "ships/SpawnedObject.h"
#include "ships/Weapon.h"

using namespace starvane;
using namespace starvane::content;

namespace {

constexpr int kSize = 112;

// Simulated dichromacy: Machado, Oliveira and Fernandes (2009), severity 1.0, applied to linear RGB.
// Rows are output channels.
struct Vision {
  const char* name;
  glm::mat3 rows;
};
glm::mat3 Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  return glm::transpose(glm::mat3(a, b, c, d, e, f, g, h, i));
}
const std::array<Vision, 4> kVisions = {{
    {"normal", glm::mat3(1.0f)},
    {"protanopia",
     Rows(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f)},
    {"deuteranopia",
     Rows(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f)},
    {"tritanopia",
     Rows(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f)},
}};

// Thresholds. Against the sky, 3:1 is the contrast the accessibility guidelines ask of graphics a
// player must make out (WCAG 2.1, non-text contrast). Between two kinds, either a brightness step a
// glance tells apart (1.4:1, the step between neighbouring greys of a readable legend) or a colour
// difference of 20 in CIELAB hue and chroma (a*, b*; about ten just-noticeable differences: another
// colour, not a shade; lightness is left to the contrast).
constexpr float kSkyContrast = 3.0f;
constexpr float kKindContrast = 1.4f;
constexpr float kKindColourDifference = 20.0f;
constexpr float kShapeLikeness = 0.7f;

float Linear(std::uint8_t c) {
  const float s = static_cast<float>(c) / 255.0f;
  return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}
float Luminance(const glm::vec3& rgb) { return glm::dot(rgb, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }
float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

glm::vec3 Lab(const glm::vec3& rgb) {
  const glm::vec3 xyz =
      glm::transpose(glm::mat3(0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f, 0.1192f, 0.9505f)) *
      glm::max(rgb, glm::vec3(0.0f));
  const glm::vec3 n = xyz / glm::vec3(0.9505f, 1.0f, 1.089f);
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(n.y) - 16.0f, 500.0f * (f(n.x) - f(n.y)), 200.0f * (f(n.y) - f(n.z))};
}

struct Frame {
  std::vector<glm::vec3> linear;  // row by row
};

// What a kind looks like: its brightest quarter (the emissive trim that reads at a distance) and the
// sky behind the same pixels, per vision.
// The colour is the mean over all its pixels (what the eye takes in at a glance: the trim's cores
// burn white, its halo carries the hue). The silhouette is its coverage in its own bounding box.
constexpr int kGrid = 12;
struct Reading {
  std::array<glm::vec3, kVisions.size()> trim{}, sky{}, colour{};
  std::array<float, kGrid * kGrid> silhouette{};
  int pixels = 0;
};

// How alike two silhouettes are, 0 (nothing shared) to 1 (the same shape).
float Likeness(const Reading& a, const Reading& b) {
  float shared = 0, either = 0;
  for (std::size_t i = 0; i < a.silhouette.size(); ++i) {
    shared += std::min(a.silhouette[i], b.silhouette[i]);
    either += std::max(a.silhouette[i], b.silhouette[i]);
  }
  return either > 0 ? shared / either : 1.0f;
}

struct Kind {
  std::string family;  // templates of one family are variants of one kind
  std::string name;
  const GameObject* tpl;
  float distance;  // camera distance that frames it
  int lane;        // kinds with the same lane group are met together
};

enum Lane { kLane = 1, kShots = 2, kBossFight = 4 };

struct ColourVisionTest : ::testing::Test {
  static inline std::unique_ptr<Window> window;
  static void SetUpTestSuite() {
    std::string error;
    window = starvane::testing::OpenTestWindow(kSize, kSize, error);
    ASSERT_TRUE(window) << error;
  }
  static void TearDownTestSuite() { window.reset(); }

  Engine engine;
  RenderSystem* render = nullptr;
  GameObject* cameraRig = nullptr;

  void SetUp() override {
    ASSERT_TRUE(window);
    render = engine.AddSystem(std::make_unique<RenderSystem>());
    std::string error;
    ASSERT_TRUE(render->Init(error)) << error;
    render->SetOutputSize({kSize, kSize}, glm::vec2(kSize, kSize));
    QualitySettings::SetQualityLevel(1);
    cameraRig = engine.CreateObject("Camera");
    Camera* c = cameraRig->AddComponent<Camera>();
    c->fieldOfView = 40.0f;
    engine.SetTimeScale(0);
  }
  void TearDown() override {
    if (render) render->Shutdown();
  }

  Frame Capture() {
    render->CaptureNextFrame();
    engine.RunFrame(1.0 / 60);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(render->TakeCapture(rgba, w, h));
    Frame f;
    f.linear.resize(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < f.linear.size(); ++i)
      f.linear[i] = {Linear(rgba[i * 4]), Linear(rgba[i * 4 + 1]), Linear(rgba[i * 4 + 2])};
    return f;
  }

  // The chase camera's view: a little above and behind, looking down the lane at the object.
  void Aim(float distance) {
    const glm::vec3 eye(0.0f, 0.45f * distance, -distance);
    cameraRig->GetTransform().SetPosition(eye);
    cameraRig->GetTransform().LookAt(glm::vec3(0.0f));
  }

  static bool ShownIn(const GameObject& part, const GameObject& tpl) {
    for (const GameObject* go = &part; go != &tpl; go = go->GetTransform().Parent()->GetGameObject())
      if (!go->IsActiveSelf()) return false;
    return tpl.IsActiveSelf();
  }

  // A copy of what the template shows (its meshes, posed as in the template), without its game
  // behaviour, so a lone object can be drawn outside a run.
  GameObject* ShowModel(const GameObject& tpl) {
    GameObject* root = engine.CreateObject("Shown");
    std::vector<MeshRenderer*> renderers;
    tpl.GetComponentsInChildren(renderers, true);  // a template is never live: follow its own switches
    const glm::mat4 toRoot = glm::inverse(tpl.GetTransform().LocalToWorld());
    for (const MeshRenderer* r : renderers) {
      if (!ShownIn(*r->GetGameObject(), tpl)) continue;
      const glm::mat4 m = toRoot * r->GetGameObject()->GetTransform().LocalToWorld();
      const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
      const glm::mat3 rot{glm::vec3(m[0]) / scale.x, glm::vec3(m[1]) / scale.y, glm::vec3(m[2]) / scale.z};
      GameObject* part = engine.CreateObject("Part", &root->GetTransform());
      part->GetTransform().SetLocalPosition(glm::vec3(m[3]));
      part->GetTransform().SetLocalRotation(glm::quat_cast(rot));
      part->GetTransform().SetLocalScale(scale);
      part->AddComponent<MeshRenderer>(r->mesh, r->material);
    }
    return root;
  }

  static void Outline(const std::vector<std::pair<float, std::size_t>>& object, Reading& r) {
    int x0 = kSize, y0 = kSize, x1 = 0, y1 = 0;
    for (const auto& px : object) {
      const int x = static_cast<int>(px.second) % kSize, y = static_cast<int>(px.second) / kSize;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    for (const auto& px : object) {
      const int x = static_cast<int>(px.second) % kSize, y = static_cast<int>(px.second) / kSize;
      const int gx = (x - x0) * kGrid / (x1 - x0 + 1), gy = (y - y0) * kGrid / (y1 - y0 + 1);
      r.silhouette[static_cast<std::size_t>(gy * kGrid + gx)] += 1.0f;
    }
    const float cell = static_cast<float>((x1 - x0 + 1) * (y1 - y0 + 1)) / (kGrid * kGrid);
    for (float& c : r.silhouette) c = std::min(1.0f, c / cell);
  }

  Reading Read(const Kind& k) {
    Aim(k.distance);
    const Frame sky = Capture();
    GameObject* shown = ShowModel(*k.tpl);
    const Frame with = Capture();
    engine.Destroy(shown);
    engine.RunFrame(1.0 / 60);
    Reading r;
    for (std::size_t v = 0; v < kVisions.size(); ++v) {
      std::vector<std::pair<float, std::size_t>> object;
      for (std::size_t i = 0; i < with.linear.size(); ++i) {
        const glm::vec3 d = glm::abs(with.linear[i] - sky.linear[i]);
        if (std::max({d.r, d.g, d.b}) > 0.01f) object.emplace_back(Luminance(kVisions[v].rows * with.linear[i]), i);
      }
      r.pixels = static_cast<int>(object.size());
      if (object.empty()) continue;
      std::sort(object.begin(), object.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      const std::size_t quarter = std::max<std::size_t>(1, object.size() / 4);
      for (std::size_t j = 0; j < quarter; ++j) {
        r.trim[v] += kVisions[v].rows * with.linear[object[j].second];
        r.sky[v] += kVisions[v].rows * sky.linear[object[j].second];
      }
      r.trim[v] /= static_cast<float>(quarter);
      r.sky[v] /= static_cast<float>(quarter);
      for (const auto& px : object) r.colour[v] += kVisions[v].rows * with.linear[px.second];
      r.colour[v] /= static_cast<float>(object.size());
      if (v == 0) Outline(object, r);
    }
    return r;
  }
};

const GameObject* ShotOf(const WeaponTemplates& w) {
  return w.weapon->GetComponent<Weapon>()->_shootObj->GetGameObject();
}

std::vector<Kind> KindsOfARun(const Library& lib) {
  std::vector<Kind> kinds;
  const GameObject *rock = nullptr, *field = nullptr, *mine = nullptr;
  for (const Ref<GameObject>& t : lib.obstacles) {
    const auto type = t->GetComponent<SpawnedObject>()->_ObjectType;
    const GameObject*& slot = type == SpawnedObject::ObjectType::ForceField   ? field
                              : type == SpawnedObject::ObjectType::InstaDeath ? mine
                                                                              : rock;
    if (!slot) slot = t.Get();
  }
  kinds.push_back({"obstacle", "obstacle " + std::string(rock->Name()), rock, 2.6f, kLane});
  kinds.push_back({"force field", "force field " + std::string(field->Name()), field, 2.6f, kLane});
  kinds.push_back({"mine", "mine " + std::string(mine->Name()), mine, 2.2f, kLane});
  // One of each kind (a cluster of dark matter is the single one, larger).
  std::vector<Collectable::CollectableType> seen;
  for (const Ref<GameObject>& t : lib.collectables) {
    const auto type = t->GetComponent<Collectable>()->_collectableType;
    if (std::find(seen.begin(), seen.end(), type) != seen.end()) continue;
    seen.push_back(type);
    kinds.push_back({"pick-up " + std::string(t->Name()), "pick-up " + std::string(t->Name()), t.Get(), 1.0f, kLane});
  }
  for (const Ref<GameObject>& t : lib.portals)
    kinds.push_back({"portal", "portal " + std::string(t->Name()), t.Get(), 2.0f, kLane});
  kinds.push_back(
      {"enemy ship", "enemy ship " + std::string(lib.enemyShips[0]->Name()), lib.enemyShips[0].Get(), 2.6f, kLane});
  for (const WeaponTemplates& w : lib.enemyWeapons) {
    const GameObject* shot = ShotOf(w);
    const bool known = std::any_of(kinds.begin(), kinds.end(), [&](const Kind& k) {
      return k.family == "enemy shot" && k.tpl->GetComponentInChildren<MeshRenderer>(true)->mesh.get() ==
                                             shot->GetComponentInChildren<MeshRenderer>(true)->mesh.get();
    });
    if (!known)
      kinds.push_back(
          {"enemy shot", "enemy shot " + std::string(shot->Name()), shot, 0.7f, kLane | kShots | kBossFight});
  }
  kinds.push_back({"player shot", "player shot " + std::string(ShotOf(lib.primaries[0])->Name()),
                   ShotOf(lib.primaries[0]), 0.7f, kShots | kBossFight});
  kinds.push_back({"boss", "boss " + std::string(lib.bosses[0]->Name()), lib.bosses[0].Get(), 7.0f, kBossFight});
  return kinds;
}

TEST_F(ColourVisionTest, EveryKindStandsOutFromTheSkyAndFromTheKindsItMeetsUnderColourBlindness) {
  const Library& lib = Templates();
  const std::vector<Kind> kinds = KindsOfARun(lib);
  for (const Ref<GameObject>& env : lib.environments) {
    RenderSettings::Get() = env->GetComponent<EnvironmentLook>()->settings;
    std::vector<Reading> readings;
    for (const Kind& k : kinds) {
      readings.push_back(Read(k));
      ASSERT_GT(readings.back().pixels, 40) << k.name << " is not in view";
    }
    for (std::size_t v = 0; v < kVisions.size(); ++v) {
      const std::string where = std::string(env->Name()) + ", " + kVisions[v].name + ": ";
      for (std::size_t a = 0; a < kinds.size(); ++a) {
        const float sky = Contrast(Luminance(readings[a].trim[v]), Luminance(readings[a].sky[v]));
        EXPECT_GE(sky, kSkyContrast) << where << kinds[a].name << " against the sky";
        for (std::size_t b = a + 1; b < kinds.size(); ++b) {
          if (!(kinds[a].lane & kinds[b].lane) || kinds[a].family == kinds[b].family) continue;
          const float contrast = Contrast(Luminance(readings[a].trim[v]), Luminance(readings[b].trim[v]));
          const glm::vec3 labA = Lab(readings[a].colour[v]), labB = Lab(readings[b].colour[v]);
          const float difference = std::hypot(labA.y - labB.y, labA.z - labB.z);
          const float likeness = Likeness(readings[a], readings[b]);
          // Full colour vision tells kinds apart by hue or brightness first; without it, shape may do.
          const bool shapeCounts = v != 0;
          EXPECT_TRUE(contrast >= kKindContrast || difference >= kKindColourDifference ||
                      (shapeCounts && likeness <= kShapeLikeness))
              << where << kinds[a].name << " and " << kinds[b].name << ": contrast " << contrast
              << ", colour difference " << difference << ", shape likeness " << likeness;
        }
      }
    }
    // STARVANE_COLOUR_REPORT=1 prints what each kind measured, for tuning the content.
    if (std::getenv("STARVANE_COLOUR_REPORT"))
      for (std::size_t a = 0; a < kinds.size(); ++a) {
        std::ostringstream s;
        s << env->Name() << " " << kinds[a].name << " px " << readings[a].pixels;
        for (std::size_t v = 0; v < kVisions.size(); ++v)
          s << " | " << kVisions[v].name[0] << " L " << Luminance(readings[a].trim[v]) << " sky "
            << Luminance(readings[a].sky[v]);
        std::printf("%s\n", s.str().c_str());
      }
  }
}

// The low-vision look in every environment: a darker sky behind brighter trim, so every kind stands
// out more than it does in the normal look, to every simulated eye.
TEST_F(ColourVisionTest, HighContrastDarkensTheSkyAndRaisesEveryKindsContrastAgainstIt) {
  const Library& lib = Templates();
  const std::vector<Kind> kinds = KindsOfARun(lib);
  for (const Ref<GameObject>& env : lib.environments) {
    RenderSettings::Get() = env->GetComponent<EnvironmentLook>()->settings;
    std::vector<std::array<Reading, 2>> readings;
    for (const Kind& k : kinds) {
      std::array<Reading, 2> both;
      for (int high = 0; high < 2; ++high) {
        RenderSettings::SetHighContrast(high == 1);
        both[static_cast<std::size_t>(high)] = Read(k);
      }
      readings.push_back(both);
    }
    RenderSettings::SetHighContrast(false);
    for (std::size_t v = 0; v < kVisions.size(); ++v) {
      const auto contrast = [v](const Reading& r) { return Contrast(Luminance(r.trim[v]), Luminance(r.sky[v])); };
      float gain = 0;
      for (std::size_t a = 0; a < kinds.size(); ++a) {
        const Reading &normal = readings[a][0], &high = readings[a][1];
        const std::string what = std::string(env->Name()) + ", " + kVisions[v].name + ": " + kinds[a].name;
        EXPECT_LT(Luminance(high.sky[v]), Luminance(normal.sky[v]) * 0.8f) << what;
        // Trim that already burns white cannot get brighter: it must not lose.
        EXPECT_GT(contrast(high), contrast(normal) * 0.97f) << what;
        gain += contrast(high) / contrast(normal);
      }
      EXPECT_GT(gain / static_cast<float>(kinds.size()), 1.1f) << env->Name() << ", " << kVisions[v].name;
    }
  }
}

}  // namespace
