// How the Invaders field fills a phone held upright and a landscape window, measured from the
// scene's own camera: the formation spans most of the free width, its rows never overlap, the
// level banner and the countdown stay clear of it, and no wide empty band runs across the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/InvadersScene.h"
#include "e2e/LaneRun.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

// A rectangle on the screen in pixels, y up.
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  void Add(float x, float y) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};

// Where the meshes of an object and its children show: every corner of their bounds, projected.
Box OnScreen(const GameObject& go) {
  const Camera* cam = Camera::Main();
  const glm::vec2 size = Input::ScreenSize();
  std::vector<MeshRenderer*> renderers;
  go.GetComponentsInChildren<MeshRenderer>(renderers);
  Box box;
  for (const MeshRenderer* r : renderers) {
    if (!r->mesh) continue;
    const glm::mat4& m = r->GetTransform().LocalToWorld();
    const glm::vec3 lo = r->mesh->BoundsMin(), hi = r->mesh->BoundsMax();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
      const glm::vec3 v = cam->WorldToViewportPoint(glm::vec3(m * glm::vec4(c, 1.0f)), size.x / size.y);
      box.Add(v.x * size.x, v.y * size.y);
    }
  }
  return box;
}

Box OnScreen(const RectTransform& rect) {
  const UIRect& r = rect.ScreenRect();
  return Box{r.min.x, r.min.y, r.max.x, r.max.y};
}

std::vector<GameObject*> Children(const Ref<GameObject>& parent) {
  std::vector<GameObject*> out;
  const Transform& t = parent->GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i)
    if (GameObject* c = t.Child(i)->GetGameObject(); c->IsActiveInHierarchy()) out.push_back(c);
  return out;
}

// The tallest stretch of the screen's height that none of the boxes covers.
float LargestEmptyBand(std::vector<Box> boxes, float height) {
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.y0 < b.y0; });
  float covered = 0, largest = 0;
  for (const Box& b : boxes) {
    largest = std::max(largest, std::max(0.0f, b.y0) - covered);
    covered = std::max(covered, std::min(b.y1, height));
  }
  return std::max(largest, height - covered);
}

struct FramingCase {
  const char* name;
  glm::ivec2 size;
  int level;
};

TEST(InvadersFramingTest, TheFormationFillsTheFreeWidthInRowsThatNeverOverlapWithNothingOverIt) {
  const FramingCase cases[] = {
      {"upright, level 1", {720, 1280}, 1},
      {"landscape, level 1", {1280, 720}, 1},
      {"upright, level 20", {720, 1280}, 20},
      {"landscape, level 20", {1280, 720}, 20},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    LaneRun run("Game-Invaders", c.level, 5, false);
    Input::Current()->SetScreenSize(c.size.x, c.size.y);
    RectTransform* banner = nullptr;
    RectTransform* countdown = nullptr;
    // The countdown's first number, with the level banner up beside it.
    ASSERT_TRUE(run.RunUntil(
        [&] {
          GameObject* b = UIQuery::Find("RunCanvas/HUD/LevelBanner");
          GameObject* n = UIQuery::Find("RunCanvas/Countdown");
          if (!b || !n || !b->IsActiveInHierarchy() || !n->IsActiveInHierarchy()) return false;
          banner = b->GetComponent<RectTransform>();
          countdown = n->GetComponent<RectTransform>();
          return true;
        },
        5));
    run.Run(2 * LaneRun::kFrame);  // laid out at this size
    const glm::vec2 screen(c.size);

    // The formation, row by row (rows share a depth).
    std::vector<GameObject*> ships = Children(Spawner::instance.Value()->_spawnedEnemies);
    ASSERT_GE(ships.size(), 20u);
    std::sort(ships.begin(), ships.end(), [](const GameObject* a, const GameObject* b) {
      return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    std::vector<Box> rows;
    float rowZ = -1e9f;
    Box formation;
    std::vector<Box> content;
    for (const GameObject* ship : ships) {
      const Box b = OnScreen(*ship);
      ASSERT_FALSE(b.Empty());
      if (ship->GetTransform().Position().z > rowZ + 0.01f) {
        rows.emplace_back();
        rowZ = ship->GetTransform().Position().z;
      }
      for (Box* into : {&rows.back(), &formation}) {
        into->Add(b.x0, b.y0);
        into->Add(b.x1, b.y1);
      }
      content.push_back(b);
    }

    // The part of the screen the HUD leaves free, as the camera frames into it.
    const content::InvadersFraming* framing = run.engine().FindObjectOfType<content::InvadersFraming>();
    ASSERT_NE(framing, nullptr);
    const glm::vec4 free = screen.x > screen.y ? framing->landscape : framing->portrait;
    const float freeWidth = (free.z - free.x) * screen.x;
    EXPECT_GE(formation.x1 - formation.x0, 0.7f * freeWidth) << "the formation spans most of the free width";
    EXPECT_GE(formation.x0, free.x * screen.x - 1) << "and stays inside it";
    EXPECT_LE(formation.x1, free.z * screen.x + 1);

    for (std::size_t i = 1; i < rows.size(); ++i)
      EXPECT_GT(rows[i].y0, rows[i - 1].y1) << "row " << i << " clears the row in front of it";

    EXPECT_FALSE(OnScreen(*banner).Overlaps(formation)) << "the level banner is clear of the formation";
    for (const char* hud :
         {"RunCanvas/HUD/Bars", "RunCanvas/HUD/Distance", "RunCanvas/HUD/DarkMatter", "RunCanvas/HUD/Pause"}) {
      const GameObject* go = UIQuery::Find(hud);
      ASSERT_NE(go, nullptr) << hud;
      EXPECT_FALSE(OnScreen(*go->GetComponent<RectTransform>()).Overlaps(formation))
          << hud << " is clear of the formation";
    }
    EXPECT_FALSE(OnScreen(*countdown).Overlaps(formation))
        << "the countdown is clear of the formation: " << OnScreen(*countdown).y0 << ".." << OnScreen(*countdown).y1
        << " under " << formation.y0;
    for (GameObject* blockade : Children(Spawner::instance.Value()->_spawnedEnvironments)) {
      content.push_back(OnScreen(*blockade));
      EXPECT_FALSE(OnScreen(*countdown).Overlaps(content.back())) << "and of the blockades: " << content.back().y1;
    }
    content.push_back(OnScreen(*run.Ship()->GetGameObject()));

    // What the HUD shows (texts and panels, not the full-screen layers they sit on).
    std::vector<Graphic*> graphics;
    UIQuery::Find("RunCanvas")->GetComponentsInChildren<Graphic>(graphics);
    for (const Graphic* g : graphics) {
      const RectTransform* rect = g->GetComponent<RectTransform>();
      if (!rect) continue;
      const Box b = OnScreen(*rect);
      if (!b.Empty() && (b.x1 - b.x0) * (b.y1 - b.y0) < 0.5f * screen.x * screen.y) content.push_back(b);
    }
    EXPECT_LE(LargestEmptyBand(content, screen.y), 0.15f * screen.y) << "no wide empty band across the screen";
  }
}

}  // namespace
