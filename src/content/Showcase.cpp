/*
 * Builds three scenes out of generated content: a busy showcase with ships, a beam, an explosion
 * and an optional UI, and two framings of a ship icon. RegisterShowcase hands the engine the scene
 * builders. BuildShowcase and BuildIcon first reset the shared RenderSettings, then create posed
 * objects through Object and attach meshes, particle emitters and behaviours to them. Ship and
 * rock shapes are merged from coloured primitives in one MeshBuilder per mesh, so one object draws
 * the whole shape. After the build, the small components at the top move things frame by frame:
 * Hover and Spin animate transforms, BeamAim joins two moving objects, and Replay restarts
 * particle bursts on a timer.
 */
#include "content/Showcase.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/Shapes.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UIStyle.h"
#include "platform/ui/UISystem.h"

namespace starvane::content {
namespace {

using Section = MeshBuilder::Section;
using MB = MeshBuilder;

// Ship's own motion: a slow sway and bank, so a still ship still looks like it flies.
class Hover final : public Component {
  STARVANE_COMPONENT(Hover)
 public:
  // Peak offset in local units, used both sideways and up and down.
  float amplitude = 0.05f;
  // Radians per second of the vertical bob: 1.2 gives one bob in about 5.2 seconds.
  float rate = 1.2f;
  // Peak roll in degrees; the pitch uses 0.3 of it, so 6 gives 1.8 degrees of nodding.
  float bank = 6.0f;
  // Radians added to the clock. Ships with different phases don't move in step.
  float phase = 0;
  glm::vec3 basePosition{0.0f};
  glm::vec3 baseAngles{0.0f};
  // Takes the pose set before the first update as the centre of the motion, so place the object
  // before this runs.
  void Start() override {
    basePosition = GetTransform().LocalPosition();
    baseAngles = GetTransform().LocalEulerAngles();
  }
  void Update() override {
    const float t = static_cast<float>(Time::Now()) * rate + phase;
    // The offset is added to the stored base and not to the current position, so errors can't add
    // up over time. Sideways sway runs at 0.7 of the bob's rate, which makes the ship trace a slow
    // looping path instead of a straight line.
    GetTransform().SetLocalPosition(basePosition +
                                    glm::vec3(std::sin(t * 0.7f) * amplitude, std::sin(t) * amplitude, 0));
    // Roll uses the same sine as the sideways sway, so the ship leans furthest at the ends of its
    // slide.
    GetTransform().SetLocalEulerAngles(baseAngles +
                                       glm::vec3(std::sin(t * 0.9f) * bank * 0.3f, 0, std::sin(t * 0.7f) * bank));
  }
};

// Turns about the local y axis (pick-ups, portal rings).
class Spin final : public Component {
  STARVANE_COMPONENT(Spin)
 public:
  // Turn rate per axis; the default makes a full turn about y in 4 seconds.
  glm::vec3 degreesPerSecond{0, 90, 0};
  // Scaling by the frame time keeps the speed independent of frame rate: 90 degrees per second is
  // 1.5 degrees in a frame of 1/60 s.
  void Update() override { GetTransform().Rotate(degreesPerSecond * Time::DeltaTime()); }
};

// Keeps a world-space beam between the ship's emitter and its target.
class BeamAim final : public Component {
  STARVANE_COMPONENT(BeamAim)
 public:
  Ref<GameObject> target;
  // Optional effect object that is moved to the point where the beam lands.
  Ref<GameObject> impact;
  // Both ends are read again on each update because the ship and its target hover. The positions
  // are in world space, so the line renderer must have useWorldSpace set.
  void Update() override {
    auto* lr = GetComponent<LineRenderer>();
    GameObject* t = target.Get();
    // Without a line or a target nothing is written, and the line keeps the points it had.
    if (!lr || !t) return;
    const glm::vec3 from = GetTransform().Position();
    const glm::vec3 to = t->GetTransform().Position();
    // A slight wobble: beams are alive.
    const float w = 1.0f + 0.12f * std::sin(static_cast<float>(Time::Now()) * 40.0f);
    lr->SetPositionCount(3);
    lr->SetPosition(0, from);
    lr->SetPosition(1, glm::mix(from, to, 0.5f));
    lr->SetPosition(2, to);
    // The factor w runs from 0.88 to 1.12, so the first width swings between 0.066 and 0.084. Both
    // widths share it, which keeps the taper's proportion while the beam pulses about 6 times a
    // second.
    lr->SetWidth(0.075f * w, 0.05f * w);
    // Pulls the effect 0.12 units back from the target's centre towards the emitter, so the sparks
    // show in front of the body. The two ends must be apart, since a zero-length vector has no
    // direction to normalize.
    if (GameObject* i = impact.Get()) i->GetTransform().SetPosition(to - glm::normalize(to - from) * 0.12f);
  }
};

// Plays the particle systems of its object and children again every `period` seconds.
class Replay final : public Component {
  STARVANE_COMPONENT(Replay)
 public:
  float period = 2.4f;
  // Delay in seconds from Start to the first burst.
  float first = 0.8f;
  // Absolute time of the next burst, set in Start.
  double next_ = -1;
  // Kept as a member so that its storage is reused from one burst to the next.
  std::vector<ParticleSystem*> systems_;
  void Start() override {
    next_ = Time::Now() + first;
    systems_.reserve(8);
  }
  void Update() override {
    if (Time::Now() < next_) return;
    // Steps from the planned time and not from the current one, so late frames don't shift the
    // rhythm: a start at 10.0 plans bursts at 10.8, 13.2 and 15.6. After a stall longer than a
    // period, the following frames each fire once until the plan has caught up.
    next_ += period;
    // The list is gathered afresh for each burst, so systems added after Start take part too.
    systems_.clear();
    GetGameObject()->GetComponentsInChildren<ParticleSystem>(systems_);
    for (ParticleSystem* s : systems_) s->Play();
  }
};

// The pose is local: relative to the parent when one is given, otherwise to the world. Angles are
// in degrees. Components are added by the caller afterwards, so they find the pose already set.
GameObject* Object(Engine& e, const char* name, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f),
                   Transform* parent = nullptr) {
  GameObject* go = e.CreateObject(name, parent);
  go->GetTransform().SetLocalPosition(pos);
  go->GetTransform().SetLocalEulerAngles(euler);
  return go;
}

// Each call adds another particle system, so one object can layer several, as the explosion does
// with four.
ParticleSystem* Emitter(GameObject* go, const ParticleSettings& s) { return go->AddComponent<ParticleSystem>(s); }

// UI helpers.
GameObject* UiElement(Engine& e, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size) {
  GameObject* go = e.CreateObject(name, &parent->GetTransform());
  // The anchor is a fraction of the parent's rectangle with y upwards: {0, 1} is the top left
  // corner, and a position of {70, -50} from there goes right and down.
  go->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return go;
}

// Makes a UI element that holds only text, in one call. The Text is returned for further changes,
// though the calls in BuildUi need none.
Text* Label(Engine& e, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const char* text, float fontSize, bool bold, glm::vec4 color, TextAlign align) {
  GameObject* go = UiElement(e, name, parent, anchor, pos, size);
  Text* t = go->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetBold(bold);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

// Lays out the HUD and the side panel with fixed sample values. Everything hangs below one canvas
// object, and the panel's contents are children of the panel, so moving the panel moves them all.
void BuildUi(Engine& e) {
  GameObject* canvasObj = e.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>();

  // HUD corner: score and dark matter.
  Label(e, "Score", canvasObj, {0, 1}, {70, -50}, {900, 110}, "12 480", 104, true, UIStyle::kLightText,
        TextAlign::UpperLeft);
  // -160 is the score's -50 less its height of 110, so the caption follows directly below it.
  Label(e, "ScoreCaption", canvasObj, {0, 1}, {74, -160}, {900, 60}, "SCORE", 40, false, Rgb(0x27E3F2, 0.85f),
        TextAlign::UpperLeft);

  // Anchored to the middle of the right edge and shifted 90 inwards. The rows below anchor to this
  // panel's top edge and count down with negative y.
  GameObject* panel = UiElement(e, "Panel", canvasObj, {1, 0.5f}, {-90, 0}, {940, 1300});
  UIStyle::Panel(*panel->AddComponent<Image>());

  Label(e, "Title", panel, {0.5f, 1}, {0, -70}, {860, 140}, "STARVANE", 118, true, UIStyle::kCyan,
        TextAlign::MiddleCenter);
  Label(e, "Subtitle", panel, {0.5f, 1}, {0, -200}, {860, 60}, "Neon on deep space", 44, false, Rgb(0xE8F6FF, 0.75f),
        TextAlign::MiddleCenter);
  GameObject* rule = UiElement(e, "Rule", panel, {0.5f, 1}, {0, -268}, {780, 3});
  rule->AddComponent<Image>()->SetColor(Rgb(0x27E3F2, 0.45f));

  // One labelled gauge: the caption sits at y and the track 70 lower. Hull at -330 puts its track
  // at -400; with a height of 48 it ends at -448, which leaves 32 before the Shield caption at
  // -480.
  auto bar = [&](const char* name, const char* caption, float y, float value, glm::vec4 color) {
    // The joined name is a temporary that lives until the end of this statement, long enough for
    // the call that reads it.
    Label(e, (std::string(name) + "Label").c_str(), panel, {0.5f, 1}, {0, y}, {780, 56}, caption, 40, true,
          UIStyle::kLightText, TextAlign::MiddleLeft);
    GameObject* go = UiElement(e, name, panel, {0.5f, 1}, {0, y - 70}, {780, 48});
    Image* bg = go->AddComponent<Image>();
    bg->SetColor(Rgb(0x050914, 0.9f));
    // Half the track's height of 48, which makes the ends fully round.
    bg->SetCornerRadius(24);
    bg->SetOutlineColor(Rgb(0x27E3F2, 0.35f));
    bg->SetOutlineWidth(2);
    Slider* s = go->AddComponent<Slider>();
    s->SetTargetGraphic(bg);
    s->SetFillColor(color);
    // An inset of 6 on both sides leaves a fill 36 high, and the radius of 18 below is half of
    // that. Change height, inset and both radii together, or the fill's curve no longer follows
    // the track's.
    s->SetFillInset(6);
    s->SetFillCornerRadius(18);
    // Sets the starting fraction without raising a change event, as this is setup and not user
    // input.
    s->SetValueWithoutNotify(value);
  };
  bar("Hull", "HULL", -330, 0.72f, UIStyle::kHealth);
  bar("Shield", "SHIELD", -480, 0.45f, UIStyle::kShield);

  Label(e, "CodeLabel", panel, {0.5f, 1}, {0, -650}, {780, 56}, "PROMO CODE", 40, true, UIStyle::kLightText,
        TextAlign::MiddleLeft);
  // The field keeps the same step of 70 below its caption as the gauges do.
  GameObject* field = UiElement(e, "Code", panel, {0.5f, 1}, {0, -720}, {780, 110});
  Image* fieldBg = field->AddComponent<Image>();
  fieldBg->SetColor(Rgb(0x050914, 0.9f));
  fieldBg->SetOutlineColor(UIStyle::kCyan);
  fieldBg->SetOutlineWidth(2);
  fieldBg->SetCornerRadius(16);
  InputField* input = field->AddComponent<InputField>();
  input->SetTargetGraphic(fieldBg);
  input->SetFontSize(52);
  input->SetTextInset(28);
  input->SetTextColor(UIStyle::kLightText);
  input->SetPlaceholder("Enter a code");
  input->SetPlaceholderColor(Rgb(0xE8F6FF, 0.4f));
  input->SetText("NEBULA-7");

  // The two buttons anchor to the panel's bottom edge, so here positive y moves up.
  GameObject* launch = UiElement(e, "Launch", panel, {0.5f, 0}, {0, 200}, {780, 130});
  Image* launchImg = launch->AddComponent<Image>();
  Button* launchBtn = launch->AddComponent<Button>();
  // The image comes first because the button needs it as its target graphic, and the style call
  // then works on the pair.
  launchBtn->SetTargetGraphic(launchImg);
  UIStyle::PrimaryButton(*launchImg, *launchBtn);
  GameObject* launchText = e.CreateObject("Label", &launch->GetTransform());
  // The label takes its size from the button instead of having its own, so resizing the button
  // needs no change here.
  launchText->AddComponent<RectTransform>()->Stretch();
  Text* lt = launchText->AddComponent<Text>();
  lt->SetText("LAUNCH");
  lt->SetBold(true);
  lt->SetFontSize(60);
  lt->SetColor(UIStyle::kDarkText);

  GameObject* hangar = UiElement(e, "Hangar", panel, {0.5f, 0}, {0, 50}, {780, 110});
  Image* hangarImg = hangar->AddComponent<Image>();
  Button* hangarBtn = hangar->AddComponent<Button>();
  hangarBtn->SetTargetGraphic(hangarImg);
  UIStyle::SecondaryButton(*hangarImg, *hangarBtn);
  GameObject* hangarText = e.CreateObject("Label", &hangar->GetTransform());
  hangarText->AddComponent<RectTransform>()->Stretch();
  Text* ht = hangarText->AddComponent<Text>();
  ht->SetText("HANGAR");
  ht->SetBold(true);
  ht->SetFontSize(50);
  ht->SetColor(UIStyle::kCyan);
}

}  // namespace

// The nose points along +z, x goes sideways and y up; the exhaust emitters and the beam's muzzle
// in BuildShowcase are placed by these coordinates. Alpha in the vertex colours is the glow: 0 for
// plain hull, 1 for trim, 0.3 for the faintly lit cockpit.
MeshHandle PlayerShipMesh() {
  const glm::vec4 hull(0.17f, 0.2f, 0.28f, 0), hullLight(0.34f, 0.38f, 0.48f, 0), panelDark(0.09f, 0.1f, 0.15f, 0);
  const glm::vec4 cyan(0.12f, 0.92f, 1.0f, 1), white(0.85f, 0.97f, 1.0f, 1), cockpit(0.3f, 0.75f, 1.0f, 0.3f);
  MeshBuilder b;
  // Cross-section at unit size, listed counter-clockwise from +x. The belly at -0.6 is shallower
  // than the back at 0.75.
  const std::vector<glm::vec2> ring = {{1, 0},  {0.62f, 0.75f},  {-0.62f, 0.75f},
                                       {-1, 0}, {-0.55f, -0.6f}, {0.55f, -0.6f}};
  // Sections from tail to nose, each with its z, the scale of the outline and a shift. At z = -0.3
  // the outline's point {1, 0} lands at x 0.2, y 0.01.
  b.SetColor(hull).Hull(ring, {{-0.56f, {0.13f, 0.09f}, {0, 0}},
                               {-0.3f, {0.2f, 0.13f}, {0, 0.01f}},
                               {0.18f, {0.15f, 0.11f}, {0, 0}},
                               {0.66f, {0.02f, 0.015f}, {0, -0.02f}}});
  // A unit sphere is scaled first and moved second. Its centre at y 0.085 is about level with the
  // hull's back at that z, so roughly the upper half shows as a canopy.
  b.SetColor(cockpit).Sphere(1.0f, 1,
                             glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.085f, 0.1f}), {0.075f, 0.055f, 0.2f}));
  // Side 0 builds the half at +x, side 1 its mirror image.
  for (int side = 0; side < 2; ++side) {
    // Plates are mirrored through their matrix; the bars and round parts below get the sign of x
    // changed in their coordinates instead.
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    b.SetColor(hull);
    // Plate points are {x, z}. The root edge at x = 0.1 runs from z 0.2 to -0.42, and the tip is
    // swept back to -0.47.
    Plate(b, {{0.1f, 0.2f}, {0.64f, -0.3f}, {0.66f, -0.47f}, {0.1f, -0.42f}}, 0.035f,
          pose(glm::translate(glm::mat4(1.0f), {0, -0.02f, 0})));
    b.SetColor(panelDark);
    // Lies inside the wing's outline at the same height. It is thicker, 0.045 against 0.035, so it
    // stands out; with equal thickness the two surfaces would coincide and flicker.
    Plate(b, {{0.22f, -0.05f}, {0.5f, -0.3f}, {0.5f, -0.4f}, {0.22f, -0.36f}}, 0.045f,
          pose(glm::translate(glm::mat4(1.0f), {0, -0.02f, 0})));
    // Leading-edge trim and wingtip pods with bright tips.
    b.SetColor(cyan);
    // Follows the wing's front edge, so its ends repeat the plate's points {0.1, 0.2} and {0.64,
    // -0.3}. Move both together.
    Bar(b, side ? glm::vec3(-0.1f, -0.0f, 0.2f) : glm::vec3(0.1f, -0.0f, 0.2f),
        side ? glm::vec3(-0.64f, -0.0f, -0.3f) : glm::vec3(0.64f, -0.0f, -0.3f), 0.018f, 0.022f);
    const float sx = side ? -1.0f : 1.0f;
    // Turning 90 degrees about x lays the pod along z. Centred at -0.36 with length 0.34, it ends
    // at -0.19, exactly where the bright cone begins.
    b.SetColor(hullLight).Cylinder(0.028f, 0.34f, 6, MB::Pose({0.66f * sx, -0.02f, -0.36f}, {90, 0, 0}));
    b.SetColor(white).Cone(0.028f, 0.08f, 6, MB::Pose({0.66f * sx, -0.02f, -0.19f}, {90, 0, 0}));
    // Engines: dark housings with glowing nozzles.
    b.SetColor(hullLight).Cylinder(0.06f, 0.2f, 8, MB::Pose({0.095f * sx, -0.005f, -0.52f}, {90, 0, 0}), 0.05f);
    // The housing ends at z = -0.62, and this thin disc spans -0.635 to -0.615, so its face shows
    // just behind the housing.
    b.SetColor({0.6f, 0.9f, 1.0f, 0.8f})
        .Cylinder(0.047f, 0.02f, 8, MB::Pose({0.095f * sx, -0.005f, -0.625f}, {90, 0, 0}));
    b.SetColor(cyan).Torus(0.052f, 0.009f, 10, 4, MB::Pose({0.095f * sx, -0.005f, -0.62f}, {90, 0, 0}));
  }
  // Tail fin and spine trim.
  b.SetColor(hull);
  // The matrix stands the flat plate upright: its columns send plate x to z, the thickness to x,
  // and plate z to y, raised by 0.09. The point {-0.5, 0.25} thus becomes y 0.34 at z -0.5. It is
  // a pure rotation and shift, so nothing gets mirrored.
  Plate(b, {{-0.5f, 0.0f}, {-0.22f, 0.0f}, {-0.5f, 0.25f}}, 0.022f,
        glm::mat4(glm::vec4(0, 0, 1, 0), glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0.09f, 0, 1)));
  b.SetColor(cyan);
  // Runs down the fin's sloping edge, from its front foot to near its top.
  Bar(b, {0, 0.1f, -0.22f}, {0, 0.33f, -0.5f}, 0.026f, 0.018f);
  Bar(b, {0, 0.125f, -0.2f}, {0, 0.07f, 0.45f}, 0.02f, 0.012f);
  b.SetColor(white).Box({0.3f, 0.012f, 0.02f}, MB::Pose({0, -0.07f, 0.1f}));
  return b.Build();
}

// Uses the same axes as the player's ship, nose along +z, so a ship facing the player has to be
// turned by about 180 degrees.
MeshHandle EnemyShipMesh() {
  const glm::vec4 body(0.22f, 0.09f, 0.17f, 0), dark(0.11f, 0.05f, 0.09f, 0);
  const glm::vec4 magenta(1.0f, 0.12f, 0.72f, 1), red(1.0f, 0.1f, 0.14f, 1), hot(1.0f, 0.55f, 0.8f, 1);
  MeshBuilder b;
  const std::vector<glm::vec2> diamond = {{1, 0}, {0, 0.8f}, {-1, 0}, {0, -0.55f}};
  // The last section shrinks to 0.001 and not to 0, which gives a needle nose while its points
  // stay distinct.
  b.SetColor(body).Hull(
      diamond,
      {{-0.46f, {0.11f, 0.1f}, {0, 0}}, {-0.12f, {0.19f, 0.16f}, {0, 0}}, {0.78f, {0.001f, 0.001f}, {0, -0.01f}}});
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? -1.0f : 1.0f;
    auto pose = [&](const glm::mat4& m) { return side ? MirrorX(m) : m; };
    b.SetColor(dark);
    // The main blade sweeps forward, from z -0.36 at the root to 0.44 near the tip. The identity
    // pose leaves it in place for side 0 and mirrors it for side 1.
    Plate(b, {{0.12f, -0.36f}, {0.8f, 0.3f}, {0.7f, 0.44f}, {0.14f, 0.06f}}, 0.06f, pose(glm::mat4(1.0f)));
    b.SetColor(body);
    Plate(b, {{0.62f, 0.2f}, {0.9f, -0.25f}, {0.8f, -0.28f}, {0.56f, 0.1f}}, 0.03f, pose(glm::mat4(1.0f)));
    b.SetColor(red);
    // The red bars trace plate edges: this one the main blade's front edge, the next the outer
    // edge of the smaller blade. Their x and z repeat the plates' points.
    Bar(b, {0.14f * sx, 0.012f, 0.06f}, {0.7f * sx, 0.012f, 0.44f}, 0.02f, 0.02f);
    Bar(b, {0.62f * sx, 0.01f, 0.2f}, {0.9f * sx, 0.01f, -0.25f}, 0.016f, 0.018f);
    b.SetColor(magenta);
    Bar(b, {0.2f * sx, 0.024f, -0.22f}, {0.6f * sx, 0.024f, 0.16f}, 0.014f, 0.01f);
    // Downward spikes under the blades.
    b.SetColor(dark).Cone(0.03f, 0.16f, 4, MB::Pose({0.5f * sx, -0.01f, 0.12f}, {180, 0, 0}));
    b.SetColor(magenta).Cylinder(0.04f, 0.03f, 6, MB::Pose({0.08f * sx, 0, -0.47f}, {90, 0, 0}));
  }
  b.SetColor(hot).Sphere(0.045f, 0, MB::Pose({0, 0.085f, 0.26f}, {0, 0, 0}, {1.4f, 0.7f, 1.0f}));
  b.SetColor(red).Box({0.012f, 0.014f, 0.6f}, MB::Pose({0, 0.115f, 0.02f}, {-11, 0, 0}));
  return b.Build();
}

// Merges three coarse, squashed spheres. The variant only changes their angles, at different
// multiples, so the lumps turn against each other: variant 1 turns the first by {37, 53, 11} and
// the second by {71, 20, 13}. The same variant gives the same rock.
MeshHandle RockMesh(int variant) {
  const glm::vec4 grey(0.36f, 0.32f, 0.29f, 0), greyDark(0.24f, 0.21f, 0.2f, 0), orange(1.0f, 0.5f, 0.12f, 1);
  MeshBuilder b;
  const float v = static_cast<float>(variant);
  b.SetColor(grey).Sphere(0.5f, 0, MB::Pose({0, 0, 0}, {v * 37, v * 53, 11}, {1.0f, 0.8f, 0.9f}));
  b.SetColor(greyDark).Sphere(0.36f, 0, MB::Pose({0.22f, 0.12f, -0.1f}, {v * 71, 20, v * 13}, {1.0f, 0.9f, 1.1f}));
  b.SetColor(grey).Sphere(0.3f, 0, MB::Pose({-0.2f, -0.1f, 0.15f}, {40, v * 29, 70}, {1.1f, 0.8f, 0.9f}));
  b.SetColor(orange);
  // The seams keep their place whatever the variant is.
  Bar(b, {-0.25f, 0.33f, -0.1f}, {0.2f, 0.38f, 0.12f}, 0.03f, 0.03f);
  Bar(b, {0.3f, -0.2f, 0.25f}, {0.42f, 0.1f, 0.1f}, 0.025f, 0.025f);
  return b.Build();
}

void BuildShowcase(Engine& e, const ShowcaseOptions& options) {
  RenderSettings& rs = RenderSettings::Get();
  // The settings are shared between scenes, so without this reset the icon's nebula colours could
  // carry over.
  rs = RenderSettings{};  // Violet Drift

  GameObject* camObj = Object(e, "Main Camera", {0.15f, 1.75f, -4.4f});
  camObj->GetTransform().LookAt({0.3f, 0.05f, 4.0f});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 55;

  // The handles are shared: the three enemies and the ships among the drifters all use one enemy
  // mesh.
  const MeshHandle player = PlayerShipMesh();
  const MeshHandle enemy = EnemyShipMesh();
  const Material playerMat = Material::Lit({1, 1, 1}, {1.7f, 1.7f, 1.7f});
  const Material enemyMat = Material::Lit({1, 1, 1}, {1.8f, 1.8f, 1.8f});
  const Material rockMat = Material::Lit({1, 1, 1}, {1.0f, 1.0f, 1.0f});

  // The lanes: five dotted lines on the plane below the ships.
  {
    MeshBuilder lanes;
    lanes.SetColor({0.2f, 0.8f, 1.0f, 1.0f});  // dim: the lanes are a hint
    // Puts 5 x 48 = 240 dashes into one mesh, so the lanes need a single object. Lanes lie at x
    // from -1 to 1 in steps of 0.5, and dashes 0.16 long start at z = -4 and repeat at every unit
    // up to 43.
    for (int lane = -2; lane <= 2; ++lane)
      for (int i = 0; i < 48; ++i)
        lanes.Box({0.012f, 0.004f, 0.16f}, MB::Pose({lane * 0.5f, -0.32f, -4.0f + i * 1.0f}));
    GameObject* go = Object(e, "Lanes", {0, 0, 0});
    go->AddComponent<MeshRenderer>(lanes.Build(), Material::Glow({0.07f, 0.3f, 0.42f}));
  }

  // The player's ship, firing its beam at an enemy.
  GameObject* ship = Object(e, "PlayerShip", {-0.5f, 0.0f, -0.6f}, {0, 4, -8});
  ship->AddComponent<MeshRenderer>(player, playerMat);
  ship->AddComponent<Hover>()->amplitude = 0.025f;
  for (int side = 0; side < 2; ++side) {
    // A child of the ship, so the flame follows its sway. It sits just behind the nozzle disc and
    // is turned by 180 degrees to blow backwards.
    GameObject* ex =
        Object(e, "Exhaust", {side ? -0.095f : 0.095f, -0.005f, -0.64f}, {0, 180, 0}, &ship->GetTransform());
    ParticleSettings s;
    // No burst, only a steady rate. At 70 per second and at most 0.22 seconds of life, about 15
    // particles per nozzle exist at once.
    s.burstCount = 0;
    s.emissionRate = 70;
    s.shape = ParticleShape::Cone;
    s.coneAngle = 6;
    s.speedMin = 1.6f;
    s.speedMax = 2.4f;
    s.lifetimeMin = 0.12f;
    s.lifetimeMax = 0.22f;
    s.startSize = 0.09f;
    s.endSize = 0.01f;
    s.startColor = {0.55f, 0.95f, 1.0f, 0.7f};
    s.endColor = {0.1f, 0.35f, 1.0f, 0.0f};
    Emitter(ex, s);
  }

  GameObject* target = Object(e, "EnemyShip", {0.55f, 0.05f, 3.3f}, {0, 180, 10});
  target->AddComponent<MeshRenderer>(enemy, enemyMat);
  target->AddComponent<Hover>()->phase = 1.3f;
  GameObject* enemy2 = Object(e, "EnemyShip", {-1.05f, 0.28f, 5.4f}, {0, 172, -12});
  enemy2->AddComponent<MeshRenderer>(enemy, enemyMat);
  enemy2->AddComponent<Hover>()->phase = 2.1f;
  GameObject* enemy3 = Object(e, "EnemyShip", {0.2f, 0.75f, 11.0f}, {0, 185, 0});
  enemy3->AddComponent<MeshRenderer>(enemy, enemyMat);
  enemy3->AddComponent<Hover>()->phase = 0.4f;
  for (GameObject* en : {target, enemy2, enemy3}) {
    // The children added below inherit this scale, so an exhaust at local z -0.5 ends up 0.725
    // behind the ship's centre and still meets the engine.
    en->GetTransform().SetLocalScale(glm::vec3(1.45f));
    for (int side = 0; side < 2; ++side) {
      GameObject* ex = Object(e, "Exhaust", {side ? -0.08f : 0.08f, 0, -0.5f}, {0, 180, 0}, &en->GetTransform());
      ParticleSettings s;
      s.burstCount = 0;
      s.emissionRate = 40;
      s.shape = ParticleShape::Cone;
      s.coneAngle = 8;
      s.speedMin = 1.2f;
      s.speedMax = 1.8f;
      s.lifetimeMin = 0.1f;
      s.lifetimeMax = 0.18f;
      s.startSize = 0.07f;
      s.endSize = 0.0f;
      s.startColor = {1.0f, 0.35f, 0.85f, 0.7f};
      s.endColor = {0.8f, 0.05f, 0.3f, 0.0f};
      Emitter(ex, s);
    }
  }

  // Beam and the hit effect where it lands: sparks in the shooter's colour.
  GameObject* impact = Object(e, "BeamImpact", {0, 0, 0});
  {
    // The object's position at the origin is only a start, as BeamAim moves it to the beam's end.
    ParticleSettings sparks;
    sparks.burstCount = 0;
    sparks.emissionRate = 110;
    sparks.shape = ParticleShape::Point;
    sparks.speedMin = 1.2f;
    sparks.speedMax = 3.4f;
    sparks.lifetimeMin = 0.12f;
    sparks.lifetimeMax = 0.32f;
    sparks.startSize = 0.045f;
    sparks.endSize = 0.0f;
    sparks.stretch = 0.05f;
    sparks.drag = 3.0f;
    sparks.startColor = {0.75f, 1.0f, 1.0f, 1.0f};
    sparks.endColor = {0.1f, 0.6f, 1.0f, 0.0f};
    Emitter(impact, sparks);
    // Large, nearly still particles form the glow. At 40 per second living 0.1 to 0.16 seconds, 4
    // to 6 overlap at a time and blend into a steady light.
    ParticleSettings glow;
    glow.burstCount = 0;
    glow.emissionRate = 40;
    glow.shape = ParticleShape::Point;
    glow.speedMin = 0;
    glow.speedMax = 0.1f;
    glow.lifetimeMin = 0.1f;
    glow.lifetimeMax = 0.16f;
    glow.startSize = 0.42f;
    glow.endSize = 0.15f;
    glow.startColor = {0.4f, 0.95f, 1.0f, 0.55f};
    glow.endColor = {0.2f, 0.5f, 1.0f, 0.0f};
    Emitter(impact, glow);
  }
  // Just ahead of the nose tip at z = 0.66, and a child of the ship so that the beam starts from
  // the moving nose.
  GameObject* muzzle = Object(e, "BeamEmitter", {0, -0.0f, 0.68f}, {0, 0, 0}, &ship->GetTransform());
  LineRenderer* beam = muzzle->AddComponent<LineRenderer>();
  // BeamAim writes world positions; in local space the ship's own pose would be applied to them
  // again.
  beam->useWorldSpace = true;
  beam->SetColors({0.35f, 1.0f, 1.0f, 1.0f}, {0.3f, 0.85f, 1.0f, 0.95f});
  BeamAim* aim = muzzle->AddComponent<BeamAim>();
  aim->target = target;
  aim->impact = impact;

  // An enemy going up: flash, expanding ring, sparks with trails, glowing debris.
  GameObject* boom = Object(e, "Explosion", {1.25f, 0.35f, 6.6f}, {-25, 0, 0});
  // With its defaults this fires after 0.8 seconds and then at intervals of 2.4.
  boom->AddComponent<Replay>();
  {
    // Also the template for the three layers below. A value they don't override, such as
    // playOnEnable, comes from here.
    ParticleSettings flash;
    flash.burstCount = 2;
    // Leaves the first burst to Replay, which starts the layers together.
    flash.playOnEnable = false;
    flash.shape = ParticleShape::Point;
    flash.speedMin = flash.speedMax = 0;
    flash.lifetimeMin = 0.2f;
    flash.lifetimeMax = 0.3f;
    flash.startSize = 1.8f;
    flash.endSize = 3.0f;
    flash.startColor = {1.0f, 0.92f, 0.85f, 1.0f};
    flash.endColor = {1.0f, 0.35f, 0.6f, 0.0f};
    Emitter(boom, flash);
    ParticleSettings fire = flash;
    fire.burstCount = 36;
    fire.shape = ParticleShape::Sphere;
    fire.shapeRadius = 0.15f;
    fire.speedMin = 0.3f;
    fire.speedMax = 1.3f;
    fire.drag = 1.5f;
    fire.lifetimeMin = 0.5f;
    fire.lifetimeMax = 0.9f;
    fire.startSize = 0.55f;
    fire.endSize = 0.12f;
    fire.startColor = {1.0f, 0.55f, 0.3f, 0.8f};
    fire.endColor = {0.7f, 0.05f, 0.35f, 0.0f};
    Emitter(boom, fire);
    ParticleSettings ring = flash;
    ring.burstCount = 110;
    ring.shape = ParticleShape::Ring;
    ring.shapeRadius = 0.1f;
    // The narrow speed range keeps the particles at nearly the same distance, so they read as one
    // expanding ring.
    ring.speedMin = 3.6f;
    ring.speedMax = 4.0f;
    ring.drag = 1.4f;
    ring.lifetimeMin = 0.6f;
    ring.lifetimeMax = 0.75f;
    ring.startSize = 0.13f;
    ring.endSize = 0.03f;
    ring.stretch = 0.03f;
    ring.startColor = {1.0f, 0.5f, 0.85f, 0.9f};
    ring.endColor = {0.5f, 0.1f, 1.0f, 0.0f};
    Emitter(boom, ring);
    ParticleSettings sparks = flash;
    sparks.burstCount = 80;
    sparks.shape = ParticleShape::Sphere;
    sparks.shapeRadius = 0.05f;
    sparks.speedMin = 2.5f;
    sparks.speedMax = 7.0f;
    sparks.drag = 1.1f;
    sparks.gravity = {0, -2.5f, 0};
    sparks.lifetimeMin = 0.5f;
    // The longest life of the four layers, half of Replay's period, so a burst has faded before
    // the next.
    sparks.lifetimeMax = 1.2f;
    sparks.startSize = 0.05f;
    sparks.endSize = 0.01f;
    sparks.stretch = 0.06f;
    sparks.startColor = {1.0f, 0.85f, 0.55f, 1.0f};
    sparks.endColor = {1.0f, 0.25f, 0.2f, 0.0f};
    Emitter(boom, sparks);
  }

  // Rocks, a pick-up and a portal give the scene depth.
  const glm::vec3 rocks[] = {
      {-2.3f, -0.1f, 4.2f}, {2.6f, 0.3f, 8.5f}, {-1.9f, 0.9f, 12.5f}, {1.7f, -0.25f, 1.6f}, {3.4f, 1.6f, 15}};
  // Matches the positions above by index. Both arrays and the loop's limit of 5 must change
  // together.
  const float rockScale[] = {1.0f, 1.6f, 1.2f, 0.45f, 2.4f};
  for (int i = 0; i < 5; ++i) {
    GameObject* r = Object(e, "Rock", rocks[i], {i * 31.0f, i * 47.0f, 0});
    r->GetTransform().SetLocalScale(glm::vec3(rockScale[i]));
    r->AddComponent<MeshRenderer>(RockMesh(i), rockMat);
    // The rate depends on the index, so no two turn alike: rock 0 gets {6, 9, 4} degrees per
    // second, rock 4 gets {18, 5, 4}.
    r->AddComponent<Spin>()->degreesPerSecond = {6.0f + i * 3.0f, 9.0f - i, 4.0f};
  }
  {
    MeshBuilder d;
    // Two four-sided cones meet base to base, the second turned upside down, and form a slightly
    // bottom-heavy crystal.
    d.SetColor({0.72f, 0.3f, 1.0f, 0.8f}).Cone(0.13f, 0.17f, 4).Cone(0.13f, 0.2f, 4, MB::Pose({0, 0, 0}, {180, 0, 0}));
    GameObject* dm = Object(e, "DarkMatter", {0.0f, 0.12f, 1.7f});
    dm->AddComponent<MeshRenderer>(d.Build(), Material::Lit({1, 1, 1}, {1.5f, 1.5f, 1.5f}));
    dm->AddComponent<Spin>()->degreesPerSecond = {0, 120, 0};
    dm->AddComponent<Hover>()->amplitude = 0.04f;
  }
  {
    MeshBuilder p;
    // The frame's tube covers radii 1.04 to 1.26, so the bright rings at 1.03 and 1.27 sit on its
    // inner and outer rims.
    p.SetColor({0.1f, 0.13f, 0.18f, 0}).Torus(1.15f, 0.11f, 36, 6);
    p.SetColor({0.2f, 1.0f, 0.85f, 1}).Torus(1.03f, 0.035f, 36, 4);
    p.SetColor({0.2f, 1.0f, 0.85f, 1}).Torus(1.27f, 0.02f, 36, 4);
    // The rings are built flat around y; 90 degrees about x stands them up to face the camera. The
    // spin about local y then turns the portal around its own axis.
    GameObject* portal = Object(e, "Portal", {-0.6f, 0.55f, 17.0f}, {90, 0, 0});
    portal->AddComponent<MeshRenderer>(p.Build(), Material::Lit({1, 1, 1}, {1.6f, 1.6f, 1.6f}));
    portal->AddComponent<Spin>()->degreesPerSecond = {0, 25, 0};
    ParticleSettings swirl;
    swirl.burstCount = 0;
    swirl.emissionRate = 130;
    swirl.shape = ParticleShape::Ring;
    swirl.shapeRadius = 1.0f;
    // Negative speeds draw particles inwards from the ring. The fastest and longest-lived cover
    // 0.7 x 1.5 = 1.05, about the whole radius.
    swirl.speedMin = -0.7f;
    swirl.speedMax = -0.2f;
    swirl.orbitSpeed = 1.8f;
    swirl.space = ParticleSpace::Local;
    swirl.lifetimeMin = 1.0f;
    swirl.lifetimeMax = 1.5f;
    swirl.startSize = 0.14f;
    swirl.endSize = 0.02f;
    swirl.startColor = {0.3f, 1.0f, 0.85f, 0.8f};
    swirl.endColor = {0.2f, 0.4f, 1.0f, 0.0f};
    Emitter(portal, swirl);
  }

  // Load for the render benchmark: rocks and ships drifting in the distance.
  const MeshHandle driftRocks[2] = {RockMesh(5), RockMesh(6)};
  // Places drifters by index alone, so equal counts give equal scenes. With 0 or less nothing is
  // added.
  for (int i = 0; i < options.extraMeshes; ++i) {
    // About 137.5 degrees per step, the golden angle, which spreads neighbours around the circle
    // without lining them up in spokes.
    const float a = static_cast<float>(i) * 2.39996f;
    // Radius runs from 3 to 17.4 in a cycle of 17, depth from 8 to 63 in a cycle of 23. The cycles
    // share no factor, so a pair of values returns only after 391 drifters. Index 20 gets radius
    // 5.7 and depth 58.
    const float r = 3.0f + static_cast<float>(i % 17) * 0.9f;
    GameObject* go =
        Object(e, "Drifter", {std::cos(a) * r, std::sin(a) * r * 0.4f + 0.5f, 8.0f + static_cast<float>(i % 23) * 2.5f},
               {static_cast<float>(i) * 13.0f, static_cast<float>(i) * 29.0f, 0});
    go->GetTransform().SetLocalScale(glm::vec3(0.5f + static_cast<float>(i % 5) * 0.2f));
    // Takes turns between the enemy ship and two rock shapes, so a third of the load is ships.
    if (i % 3 == 0)
      go->AddComponent<MeshRenderer>(enemy, enemyMat);
    else
      go->AddComponent<MeshRenderer>(driftRocks[i % 3 == 1 ? 0 : 1], rockMat);
    go->AddComponent<Spin>()->degreesPerSecond = {5.0f, 11.0f, 0};
  }

  if (options.withUi) BuildUi(e);
}

// Distance scales how far the camera stands from the ship and must be above 0, because at 0 the
// camera would sit on the point it looks at.
void BuildIcon(Engine& e, float distance) {
  RenderSettings& rs = RenderSettings::Get();
  rs = RenderSettings{};
  // Teal and cyan behind a cyan-trimmed ship: the icon says "this is you" at 16 px as at 512 px.
  rs.nebulaColorA = {0.05f, 0.38f, 0.5f};
  rs.nebulaColorB = {0.2f, 0.2f, 0.65f};
  rs.nebulaIntensity = 0.7f;
  rs.starDensity = 0.6f;

  const glm::vec3 target{0.0f, -0.05f, 0.1f};
  // Only the offset from the target is scaled, so the viewing angle stays and the ship just gets
  // smaller. Distance 1 gives {0, 1.85, -2.25}; 1.45 shrinks the ship to about 69 % of its size.
  GameObject* camObj = Object(e, "Main Camera", target + distance * (glm::vec3{0.0f, 1.85f, -2.25f} - target));
  camObj->GetTransform().LookAt(target);
  camObj->AddComponent<Camera>()->fieldOfView = 40;

  // Without a Hover the pose stays the same in each frame.
  GameObject* ship = Object(e, "PlayerShip", {0.0f, 0.0f, 0.0f}, {0, 40, -18});
  ship->AddComponent<MeshRenderer>(PlayerShipMesh(), Material::Lit({1, 1, 1}, {1.9f, 1.9f, 1.9f}));
}

void RegisterShowcase(Engine& engine) {
  // The lambdas capture nothing and ask for the engine when they run, so they don't hold on to the
  // reference passed in here.
  engine.RegisterScene("Showcase", 50, [](SceneSetup& s) { s.Populate([] { BuildShowcase(Engine::Get()); }); });
  engine.RegisterScene("Icon", 51, [](SceneSetup& s) { s.Populate([] { BuildIcon(Engine::Get()); }); });
  // Launchers that crop icons to a circle or a squircle keep only the middle 80 %: the ship stands
  // further off so that none of it is cut.
  engine.RegisterScene("IconMaskable", 52, [](SceneSetup& s) { s.Populate([] { BuildIcon(Engine::Get(), 1.45f); }); });
}

}  // namespace starvane::content
