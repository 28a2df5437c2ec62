/*
 * Renders small scenes through the engine and checks the pixels that come back, then runs the
 * built program as a child process and checks its screenshot, messages and exit codes. The
 * in-process tests share one window, but each builds a new engine with its own systems. A test
 * adds a camera and objects, calls Capture to run a frame and read it back, and then samples the
 * picture or the renderer's statistics. Quality level, text scale and sprites are set through
 * static calls rather than on the fixture's engine, so tests that compare levels select each one
 * themselves before capturing.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/TestWindow.h"
#include "platform/core/Engine.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/RenderSystem.h"
#include "platform/desktop/Window.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UISystem.h"

using namespace starvane;

namespace {

// Size of the window, the output and the input area alike. With a canvas of constant pixel size, a
// UI position can therefore be used directly as a pixel position in At.
constexpr int kW = 320, kH = 180;

// Four bytes per pixel, top row first. It holds both captured frames and decoded PNG files, so one
// set of sampling code serves both.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // Pixel at x, y with y up from the bottom (UI coordinates).
  glm::ivec4 At(int x, int y) const {
    // The stored rows run downwards, so y is flipped. In a 320 x 180 picture, At(0, 0) reads row
    // 179 at byte 179 * 320 * 4 = 229120, and At(0, 179) reads byte 0. Coordinates are not
    // range-checked; callers must stay within width and height.
    const std::size_t i =
        (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// The strongest channel rather than an average, so pure blue (0, 0, 255) counts as 255, just like
// white. Alpha is ignored.
int Brightness(const glm::ivec4& p) { return std::max({p.r, p.g, p.b}); }

// One hidden offscreen window for the whole suite (each test gets a fresh engine and renderer).
struct RendererTest : ::testing::Test {
  // Static because it has to outlive each test's RenderSystem, which needs the window's GL context
  // from Init to Shutdown.
  static inline std::unique_ptr<Window> window;
  static void SetUpTestSuite() {
    std::string error;
    window = starvane::testing::OpenTestWindow(kW, kH, error);
    ASSERT_TRUE(window) << error;
  }
  static void TearDownTestSuite() { window.reset(); }

  // The engine owns the systems; the pointers below only borrow them. They stay null until SetUp
  // has added each one, and TearDown relies on that.
  Engine engine;
  Input* input = nullptr;
  UISystem* ui = nullptr;
  RenderSystem* render = nullptr;

  void SetUp() override {
    // A fatal assertion returns only from the function it is in, so the window is checked again
    // here before anything uses it.
    ASSERT_TRUE(window);
    input = engine.AddSystem(std::make_unique<Input>());
    ui = engine.AddSystem(std::make_unique<UISystem>());
    render = engine.AddSystem(std::make_unique<RenderSystem>());
    std::string error;
    ASSERT_TRUE(render->Init(error)) << error;
    render->SetOutputSize({kW, kH}, glm::vec2(kW, kH));
    input->SetScreenSize(kW, kH);
  }
  // Runs before the fixture's members are destroyed, so the renderer shuts down while both the
  // engine and the GL context still exist. The pointer is null if SetUp stopped at the window
  // check.
  void TearDown() override {
    if (render) render->Shutdown();
  }

  // Runs `frames` frames of 1/60 s and returns the last: Capture(3) runs two ordinary frames and
  // reads back the third. The request has to come before the frame it applies to. The check is an
  // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
  Picture Capture(int frames = 1) {
    for (int i = 1; i < frames; ++i) engine.RunFrame(1.0 / 60);
    render->CaptureNextFrame();
    engine.RunFrame(1.0 / 60);
    Picture p;
    EXPECT_TRUE(render->TakeCapture(p.rgba, p.width, p.height));
    return p;
  }
  // Without the backdrop, pixels that nothing covers are expected to be exactly (0, 0, 0, 255),
  // which lets the UI tests compare the background by equality.
  Camera* MakeCamera(bool backdrop = true) {
    GameObject* cam = engine.CreateObject("Camera");
    Camera* c = cam->AddComponent<Camera>();
    c->drawBackdrop = backdrop;
    c->backgroundColor = {0, 0, 0, 1};
    return c;
  }
  // Builds a new mesh on each call, so two cubes made here do not share a mesh handle. The
  // batching test builds its mesh once for that reason.
  MeshRenderer* Cube(glm::vec3 at, const Material& m, float size = 1.0f) {
    MeshBuilder b;
    b.Box(glm::vec3(size));
    GameObject* go = engine.CreateObject("Cube");
    go->GetTransform().SetPosition(at);
    return go->AddComponent<MeshRenderer>(b.Build(), m);
  }
  // The component type is written with its namespace because inside the fixture the plain name
  // Canvas means this method.
  GameObject* Canvas() {
    GameObject* c = engine.CreateObject("Canvas");
    c->AddComponent<starvane::Canvas>()->SetScaleMode(CanvasScale::ConstantPixelSize);
    c->AddComponent<RectTransform>();
    return c;
  }
  // Positions count from the parent's bottom left corner: {20, 20} with size {120, 80} covers x 20
  // to 139 and y 20 to 99, with its centre at (80, 60).
  GameObject* Element(GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = engine.CreateObject("Element", &parent->GetTransform());
    go->AddComponent<RectTransform>()->Place({0, 0}, pos, size);
    return go;
  }
};

TEST_F(RendererTest, MeshesShowTheirColoursAtTheirPlaceAndTheBackdropFillsTheRest) {
  MakeCamera();
  Cube({1.5f, 0, 6}, Material::Glow({1, 0, 0}));           // right of centre, unlit: exact colour
  Cube({-1.5f, 0, 6}, Material::Lit({0.1f, 0.9f, 0.1f}));  // left, lit green
  const Picture p = Capture();
  ASSERT_EQ(p.width, kW);
  ASSERT_EQ(p.height, kH);
  // World +x is on the right of the picture.
  const glm::ivec4 right = p.At(kW / 2 + 45, kH / 2);
  EXPECT_GE(right.r, 240);
  EXPECT_LE(right.g, 10);
  const glm::ivec4 left = p.At(kW / 2 - 45, kH / 2);
  // Shading alters how strong the green comes out, so the lit cube is judged by green's lead over
  // the other channels instead of by a fixed value.
  EXPECT_GT(left.g, left.r + 40);
  EXPECT_GT(left.g, left.b + 40);
  // Away from the cubes: the dark backdrop, not the clear colour alone (stars and nebula vary it).
  int bright = 0, varied = 0;
  // The strip at the left edge gives 20 columns by 90 rows, 1800 samples. Fewer than 20 may be
  // star-bright, and more than 100 must differ from this corner pixel, which a flat colour could
  // never give.
  const glm::ivec4 corner = p.At(2, 2);
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < 40; x += 2) {
      const glm::ivec4 px = p.At(x, y);
      if (Brightness(px) > 200) ++bright;
      if (px != corner) ++varied;
      EXPECT_EQ(px.a, 255);
    }
  EXPECT_LT(bright, 20);
  EXPECT_GT(varied, 100);
}

TEST_F(RendererTest, UiPanelsHaveTheirColourRoundedCornersAndOutline) {
  MakeCamera(false);
  GameObject* canvas = Canvas();
  Image* fill = Element(canvas, {20, 20}, {120, 80})->AddComponent<Image>();
  fill->SetColor({0, 0, 1, 1});
  // The bottom left corner's circle is centred on (40, 40). Pixel (21, 21) is about 26 px from
  // there, beyond the radius of 20, so it has to show the background.
  fill->SetCornerRadius(20);
  fill->SetOutlineColor({1, 1, 0, 1});
  fill->SetOutlineWidth(4);
  const Picture p = Capture();
  const glm::ivec4 centre = p.At(80, 60);
  EXPECT_EQ(centre, glm::ivec4(0, 0, 255, 255));
  const glm::ivec4 edge = p.At(80, 21);  // within the 4 px outline at the bottom edge
  EXPECT_GE(edge.r, 240);
  EXPECT_GE(edge.g, 240);
  EXPECT_LE(edge.b, 20);
  EXPECT_EQ(p.At(21, 21), glm::ivec4(0, 0, 0, 255));  // the rounded corner leaves the background
  EXPECT_EQ(p.At(10, 60), glm::ivec4(0, 0, 0, 255));  // outside the panel
}

TEST_F(RendererTest, ImagesShowTheirSpriteTintedTheRightWayUpAndAnUnknownSpriteAsAFill) {
  MakeCamera(false);
  // An 8 x 8 sprite in quarters: red and green on top, blue and transparent below.
  Sprite quad{"test/quad", 8, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Numbers the quarters 0 to 3, left to right and then down: x = 5, y = 2 gives 0 + 1 = 1,
      // green. Row 0 is the sprite's top row, so a picture drawn upside down would swap red with
      // blue.
      const int q = (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1);
      const std::uint8_t px[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}};
      quad.pixels.insert(quad.pixels.end(), px[q], px[q] + 4);
    }
  // The pixel data must hold width * height * 4 bytes: 256 for this sprite. The 2 x 2 one below
  // would need 16 and brings 3, so it is refused.
  ASSERT_TRUE(SpriteLibrary::Add(quad));
  EXPECT_FALSE(SpriteLibrary::Add(Sprite{"test/bad", 2, 2, {1, 2, 3}})) << "pixel count must match";
  GameObject* canvas = Canvas();
  // At 80 px each texel is 10 px wide and the quarters meet at (60, 60). The samples at 30 and 90
  // are 30 px from that seam.
  Image* plain = Element(canvas, {20, 20}, {80, 80})->AddComponent<Image>();
  plain->SetSprite("test/quad");
  Image* tinted = Element(canvas, {120, 20}, {80, 80})->AddComponent<Image>();
  tinted->SetSprite("test/quad");
  tinted->SetColor({1, 1, 1, 0.5f});
  Image* unknown = Element(canvas, {220, 20}, {80, 80})->AddComponent<Image>();
  unknown->SetSprite("test/none");
  unknown->SetColor({1, 1, 0, 1});
  const Picture p = Capture();
  // Sampled inside the quarters, away from where linear filtering blends them.
  EXPECT_EQ(p.At(30, 90), glm::ivec4(255, 0, 0, 255)) << "top left";
  EXPECT_EQ(p.At(90, 90), glm::ivec4(0, 255, 0, 255)) << "top right";
  EXPECT_EQ(p.At(30, 30), glm::ivec4(0, 0, 255, 255)) << "bottom left";
  EXPECT_EQ(p.At(90, 30), glm::ivec4(0, 0, 0, 255)) << "transparent: the background";
  const glm::ivec4 half = p.At(130, 90);
  // Full red at half alpha over black gives 255 * 0.5, about 128; the tolerance of 2 covers
  // rounding.
  EXPECT_NEAR(half.r, 128, 2) << "alpha of the image's colour";
  EXPECT_EQ(p.At(260, 60), glm::ivec4(255, 255, 0, 255));
  // A sprite added later is picked up by the next frame.
  Sprite green{"test/none", 4, 4, {}};
  // The image keeps its yellow tint, and green passes through it unchanged: 0 * 1, 255 * 1, 0 * 0.
  // Pure green therefore proves that the sprite has replaced the fill.
  for (int i = 0; i < 16; ++i) green.pixels.insert(green.pixels.end(), {0, 255, 0, 255});
  ASSERT_TRUE(SpriteLibrary::Add(green));
  EXPECT_EQ(Capture().At(260, 60), glm::ivec4(0, 255, 0, 255));
}

TEST_F(RendererTest, TextDrawsGlyphsInsideItsRectangle) {
  MakeCamera(false);
  GameObject* canvas = Canvas();
  GameObject* go = Element(canvas, {40, 60}, {240, 60});
  Text* t = go->AddComponent<Text>();
  t->SetText("STARVANE 42");
  t->SetFontSize(28);
  t->SetBold(true);
  t->SetColor({1, 1, 1, 1});
  const Picture p = Capture();
  int inside = 0, outside = 0, columns = 0;
  for (int x = 0; x < kW; ++x) {
    bool column = false;
    for (int y = 0; y < kH; ++y) {
      // Half brightness as the threshold leaves out the faint, smoothed edges of the glyphs, both
      // inside and outside the rectangle.
      const bool lit = Brightness(p.At(x, y)) > 128;
      const bool in = x >= 40 && x < 280 && y >= 60 && y < 120;
      (in ? inside : outside) += lit;
      // One lit pixel is enough to mark the column, so each column adds at most 1 below. The
      // rectangle has 240 columns, and fewer than 230 lit ones means that more than ten are empty
      // gaps.
      column |= lit && in;
    }
    columns += column;
  }
  EXPECT_GT(inside, 400);  // real glyph coverage
  EXPECT_EQ(outside, 0);
  EXPECT_GT(columns, 100);  // spread over the width, letter by letter
  EXPECT_LT(columns, 230);  // with gaps between letters and words

  // Empty text draws nothing.
  t->SetText("");
  const Picture q = Capture();
  for (int y = 60; y < 120; ++y)
    for (int x = 40; x < 280; ++x) ASSERT_LT(Brightness(q.At(x, y)), 10);
}

// Larger text: a label with room grows by the scale, one in a tight box grows only as far as it
// still fits, so nothing spills out of its rectangle.
TEST_F(RendererTest, LargerTextGrowsLabelsWithRoomAndKeepsTightOnesInTheirBox) {
  MakeCamera(false);
  GameObject* canvas = Canvas();
  // Wrapping is off so that the text stays on one line and its horizontal extent can stand for its
  // size.
  auto label = [&](glm::vec2 pos, glm::vec2 size) {
    Text* t = Element(canvas, pos, size)->AddComponent<Text>();
    t->SetText("WIDE 42");
    t->SetFontSize(24);
    t->SetBold(true);
    t->SetWrap(false);
    return t;
  };
  label({10, 100}, {300, 70});  // room to spare
  // This box covers x 10 to 127 and y 20 to 49, which is where the limits 128, 20 and 50 in
  // `measure` come from. Move one and the other must follow.
  label({10, 20}, {118, 30});   // about as wide and tall as the text at its own size
  // Returns the distance between the leftmost and rightmost lit columns in rows y0 up to but not
  // including y1, or -1 - 320 = -321 when nothing is lit. `outside` does not depend on those rows:
  // it counts lit pixels right of, below or above the tight box, within rows 10 to 59, which keeps
  // the roomy label out of the count.
  const auto measure = [&](const Picture& p, int y0, int y1, int& outside) {
    int left = kW, right = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (Brightness(p.At(x, y)) <= 128) continue;
        if (y >= y0 && y < y1) left = std::min(left, x), right = std::max(right, x);
      }
    outside = 0;
    for (int y = 10; y < 60; ++y)
      for (int x = 0; x < kW; ++x)
        if (Brightness(p.At(x, y)) > 128 && (x >= 128 || y < 20 || y >= 50)) ++outside;
    return right - left;
  };
  int outside = 0;
  const Picture normal = Capture();
  const int roomy = measure(normal, 100, 170, outside);
  const int tight = measure(normal, 20, 50, outside);
  ASSERT_EQ(outside, 0);
  UISystem::SetTextScale(1.25f);
  const Picture larger = Capture();
  // The scale is static and would carry over into later tests, so it is put back before any check
  // can end this one.
  UISystem::SetTextScale(1.0f);
  // A label 100 px wide at normal size must come out at 125 px, give or take 6.
  EXPECT_NEAR(measure(larger, 100, 170, outside), roomy * 1.25, roomy * 0.06);
  // The box is 118 px wide. The tight label may use all of it, but must not become narrower than
  // it was at normal size.
  EXPECT_LE(measure(larger, 20, 50, outside), 118);
  EXPECT_GE(measure(larger, 20, 50, outside), tight);
  EXPECT_EQ(outside, 0) << "the tight label stays in its box";
}

TEST_F(RendererTest, QualityLevelsChangeThePicture) {
  MakeCamera();
  Cube({0, 0, 5}, Material::Glow({0.1f, 1.0f, 1.0f}), 0.6f);
  GameObject* fx = engine.CreateObject("Fx");
  fx->GetTransform().SetPosition({1.2f, 0.4f, 5});
  ParticleSettings s;
  // The burst has to exceed the particle budgets of levels 0 and 1, or the counts compared below
  // would come out equal. The long lifetime keeps particles from expiring between pictures.
  s.burstCount = 3000;
  s.lifetimeMin = s.lifetimeMax = 100;
  s.speedMin = 0.2f;
  s.speedMax = 1.0f;
  s.startSize = s.endSize = 0.05f;
  ParticleSystem* ps = fx->AddComponent<ParticleSystem>(s);
  engine.SetTimeScale(0);  // the same moment at every level

  // Both lists are indexed by level, and the checks below read entries 0 to 2, so at least three
  // levels have to exist.
  std::vector<Picture> shots;
  std::vector<std::size_t> particles;
  for (int level = 0; level < QualitySettings::Count(); ++level) {
    QualitySettings::SetQualityLevel(level);
    // Clearing and playing again after the level is set makes each picture start from a new burst,
    // not from what the previous level left behind.
    ps->Clear();
    ps->Play();
    shots.push_back(Capture());
    particles.push_back(render->List().particles.size());
    EXPECT_EQ(render->Renderer()->Stats().bloom, QualitySettings::Current().bloom);
  }
  // Particle budget: fewer particles on lower levels.
  EXPECT_LT(particles[0], particles[1]);
  EXPECT_LT(particles[1], particles[2]);
  // Low renders fewer pixels; High adds a glow around the emissive cube (dark there on Medium).
  const glm::ivec4 beside = shots[1].At(kW / 2 + 24, kH / 2);
  const glm::ivec4 glowing = shots[2].At(kW / 2 + 24, kH / 2);
  // The margin keeps small differences from passing as a glow: if the spot has brightness 2 on
  // Medium, High must reach at least 11.
  EXPECT_GT(Brightness(glowing), Brightness(beside) + 8);
  EXPECT_NE(shots[0].rgba, shots[1].rgba);
}

// A screenshot at any level is opaque everywhere: a reduced-resolution frame once left its alpha at
// 0 and came out of a PNG viewer blank white.
TEST_F(RendererTest, EveryLevelLeavesTheOutputOpaque) {
  Camera* camera = MakeCamera();
  Cube({0, 0, 5}, Material::Lit({0.6f, 0.2f, 0.2f}), 0.6f);
  // Additive and alpha-blended cubes are included because blending can change the alpha of the
  // target as well as its colour.
  Cube({0.8f, 0, 5}, Material::Glow({0.1f, 1.0f, 1.0f}, BlendMode::Additive), 0.6f);
  Cube({-0.8f, 0, 5}, Material::Glow({1.0f, 0.5f, 0.1f}, BlendMode::Alpha), 0.6f);
  for (bool backdrop : {true, false})
    for (int level = 0; level < QualitySettings::Count(); ++level) {
      camera->drawBackdrop = backdrop;
      QualitySettings::SetQualityLevel(level);
      const Picture p = Capture();
      // An empty picture has no transparent pixels and would pass the count below.
      ASSERT_FALSE(p.rgba.empty());
      int transparent = 0;
      // Alpha is the fourth byte of each pixel. Counting first gives one message per level instead
      // of up to 57600.
      for (std::size_t i = 3; i < p.rgba.size(); i += 4) transparent += p.rgba[i] != 255;
      EXPECT_EQ(transparent, 0) << QualitySettings::Level(level).name << (backdrop ? " with" : " without")
                                << " the backdrop";
    }
}

TEST_F(RendererTest, LowLevelDrawsAtFullResolutionWithoutTheSkysClouds) {
  MakeCamera();
  QualitySettings::SetQualityLevel(0);
  const Picture low = Capture();
  // A copy, so the figures for level 0 survive the capture at level 1.
  const RendererStats s = render->Renderer()->Stats();
  EXPECT_EQ(s.sceneWidth, kW);
  EXPECT_EQ(s.sceneHeight, kH);
  EXPECT_EQ(s.skyTriangles, 0);
  QualitySettings::SetQualityLevel(1);
  const Picture medium = Capture();
  EXPECT_EQ(render->Renderer()->Stats().sceneWidth, kW);
  EXPECT_GT(render->Renderer()->Stats().skyTriangles, 0);
  // Equal sizes first, so the inequality below can only come from the pixels themselves.
  ASSERT_EQ(low.rgba.size(), medium.rgba.size());
  EXPECT_NE(low.rgba, medium.rgba) << "Medium draws more of the sky";
}

TEST_F(RendererTest, LowLightsMeshesAtTheirCornersToAboutTheSameColours) {
  MakeCamera(false);
  Cube({1.5f, 0, 6}, Material::Glow({1, 0, 0}));
  Cube({-1.5f, 0, 6}, Material::Lit({0.1f, 0.9f, 0.1f}));
  QualitySettings::SetQualityLevel(1);
  const Picture medium = Capture();
  QualitySettings::SetQualityLevel(0);
  const Picture low = Capture();
  for (const int x : {kW / 2 + 45, kW / 2 - 45}) {
    const glm::ivec4 a = medium.At(x, kH / 2), b = low.At(x, kH / 2);
    // Compares colour only, not alpha. A channel at 150 on Medium may lie between 110 and 190 on
    // Low.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 40) << "pixel " << x << ", channel " << c;
  }
  EXPECT_GE(low.At(kW / 2 + 45, kH / 2).r, 240) << "an unlit glow keeps its exact colour";
  const glm::ivec4 lit = low.At(kW / 2 - 45, kH / 2);
  EXPECT_GT(lit.g, lit.r + 40);
  EXPECT_GT(lit.g, lit.b + 40);
}

TEST_F(RendererTest, MeshesOfOneKindAreDrawnInOneBatch) {
  MakeCamera(false);
  MeshBuilder b;
  b.Box(glm::vec3(0.2f));
  // All 50 objects use this one handle and equal materials, which is what allows a single batch.
  MeshHandle m = b.Build();
  for (int i = 0; i < 50; ++i) {
    GameObject* go = engine.CreateObject("Cube");
    // Ten columns by five rows; i / 10 is an integer division. For i = 37 that is column 7, row 3,
    // so x = 7 * 0.3 - 1.5 = 0.6 and y = 3 * 0.3 - 0.6 = 0.3.
    go->GetTransform().SetPosition({(i % 10) * 0.3f - 1.5f, (i / 10) * 0.3f - 0.6f, 6});
    go->AddComponent<MeshRenderer>(m, Material::Lit({1, 1, 1}));
  }
  Capture();
  EXPECT_EQ(render->Renderer()->Stats().meshInstances, 50);
  EXPECT_EQ(render->Renderer()->Stats().meshBatches, 1);
}

// The executable: --screenshot writes a real picture of the showcase and exits 0.
struct CliRun {
  int code;
  std::string err;
};
// Runs the program through the shell and returns its exit code and error output. `env` goes in
// front of the command, so it can be plain assignments or a call of the env tool. The parts are
// joined without quoting, so paths and arguments must not contain spaces. The directory carries
// the process id, which separates parallel test processes; runs within one process share the data
// directory and overwrite err.txt.
CliRun Starvane(const std::string& env, const std::string& args) {
  const auto dir = std::filesystem::temp_directory_path() / ("starvane-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string errFile = (dir / "err.txt").string();
  const std::string cmd = env + " " + std::string(STARVANE_BINARY) + " --data-dir " + (dir / "data").string() + " " +
                          args + " >/dev/null 2>" + errFile;
  const int status = std::system(cmd.c_str());
  std::string err;
  if (FILE* f = std::fopen(errFile.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) err.append(buf, n);
    std::fclose(f);
  }
  // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256.
  // Anything but a normal exit becomes -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(ScreenshotCliTest, ShowcaseScreenshotIsARealPicture) {
  const auto file = std::filesystem::temp_directory_path() / ("starvane-shot-" + std::to_string(::getpid()) + ".png");
  const CliRun r = Starvane("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                            "--scene Showcase --size 640x360 --screenshot " + file.string() + " --at-frame 30");
  ASSERT_EQ(r.code, 0) << r.err;
  Picture p;
  std::string error;
  ASSERT_TRUE(ReadPng(file.string(), p.width, p.height, p.rgba, error)) << error;
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 360);
  int cyan = 0, magenta = 0, dark = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const glm::ivec4 px = p.At(x, y);
      // The upper limit on red keeps white and pale pixels out: (100, 200, 220) counts, (255, 255,
      // 255) does not.
      if (px.g > 180 && px.b > 180 && px.r < 120) ++cyan;
      if (px.r > 180 && px.g < 90) ++magenta;  // red and magenta
      if (Brightness(px) < 40) ++dark;
    }
  EXPECT_GT(cyan, 500);                     // player trim, beam, panel outline, primary button
  EXPECT_GT(magenta, 20);                   // enemy trim and the explosion
  // A third of 640 x 360 is 76800 pixels.
  EXPECT_GT(dark, p.width * p.height / 3);  // deep space
  std::filesystem::remove(file);
}

TEST(ScreenshotCliTest, ErrorsAreReportedWithExitCodes) {
  const CliRun bad = Starvane("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                              "--scene Showcase --size 64x64 --screenshot /nonexistent-dir/x.png --at-frame 1");
  EXPECT_EQ(bad.code, 1);
  // The message has to name the path that could not be written.
  EXPECT_NE(bad.err.find("/nonexistent-dir/x.png"), std::string::npos);
  // No display at all: one line, exit 1.
  const CliRun none =
      Starvane("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy", "--frames 1");
  // With both display variables removed, the requested x11 driver has nothing to connect to.
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no display"), std::string::npos) << none.err;
  // Exactly one newline, so no further diagnostics may surround the message.
  EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1);
  // Nothing asked for: SDL would fall back to its invisible offscreen driver; the game refuses it.
  const CliRun fallback = Starvane(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=/tmp SDL_AUDIODRIVER=dummy", "--frames 1");
  // The child inherits this process's environment, where OpenTestWindow puts
  // SDL_VIDEODRIVER=offscreen if the variable was not set. Without the explicit removal, this run
  // would ask for the offscreen driver instead of leaving the choice open.
  EXPECT_EQ(fallback.code, 1);
  EXPECT_NE(fallback.err.find("no display"), std::string::npos) << fallback.err;
  EXPECT_EQ(std::count(fallback.err.begin(), fallback.err.end(), '\n'), 1) << fallback.err;
}

}  // namespace
