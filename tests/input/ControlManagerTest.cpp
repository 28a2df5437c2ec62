/*
 * Drives a player ship with scripted touches and keys through the control manager and checks what
 * the ship does. A Rig builds the world, the controls and an armed ship; a test queues input with
 * frame delays, then runs frames so that the input plays out, and reads the ship's x position, its
 * shield and the shots in the world. For the gesture table, Sample turns legs into one point per
 * frame and Perform queues them as a finger. Highway changes whole lanes, while Invaders steers
 * continuously, so the two modes have separate tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "input/ControlManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ships/CombatFixture.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

constexpr double kFrame = 1.0 / 60;

// A run with a player ship that has a primary gun, a secondary gun and a shield, driven by the
// controls through scripted input.
struct Rig {
  explicit Rig(GameControl::GameType type = GameControl::GameType::Highway, GameState state = GameState::Playing)
      : world(type, state) {
    control = world.engine.CreateObject("Controls")->AddComponent<ControlManager>();
    GameObject* primary = world.WeaponTemplate("Gun", world.ShotTemplate("Bolt", 0));
    GameObject* secondary = world.WeaponTemplate("Launcher", world.ShotTemplate("Rocket", 0));
    GameObject* tpl = world.ShipTemplate<FriendlyEntity>("Player", 1, primary);
    auto* f = tpl->GetComponent<FriendlyEntity>();
    // The barrel and the fields below are set on the template, before PlaceAs makes the ship from
    // it, so the placed ship starts fully equipped.
    GameObject* special = world.engine.CreateTemplate("SpecialBarrel", &tpl->GetTransform());
    f->_specialBarrelObjs.push_back(special);
    f->_specialWeaponObj = secondary;
    f->_shieldObj = world.ShieldTemplate("Bubble");
    f->_shieldUnlocked = true;
    f->_entityStats[0]._currentMovementSpeed = 0;
    ship = world.PlaceAs<FriendlyEntity>(tpl);
    // A few frames run before a test queues its input, so the controls and the ship are already up
    // and running by then.
    Frames(3);
  }
  void Frames(int n) { world.Frames(n, kFrame); }
  int Shots(const char* name) const {
    int n = 0;
    // Matches by object name, which works because a fired shot carries the name of its template.
    // The comparison adds 0 or 1.
    for (ShootObject* s : world.Shots()) n += s->GetGameObject()->Name() == name;
    return n;
  }
  float X() const { return ship->GetTransform().Position().x; }

  CombatWorld world;
  ControlManager* control = nullptr;
  FriendlyEntity* ship = nullptr;
};

// Screen points of a portrait phone (1080 x 1920, y up).
constexpr glm::vec2 kCentre{540, 900};

enum class Action { None, Fire, Left, Right, Special, Shield };

const char* ActionName(Action a) {
  // The words stand in the order of the Action values, which index this table, so both must be
  // changed together. Tests compare the words so that a failure prints them.
  constexpr const char* kNames[] = {"nothing", "fire", "left", "right", "special", "shield"};
  return kNames[static_cast<int>(a)];
}

// What the run did, read from the ship and the shots.
Action Observed(const Rig& rig) {
  // The first match wins, so a ship that moved and also fired reads as a move. Tests that care
  // about stray shots must count them separately.
  if (rig.X() < 0) return Action::Left;
  if (rig.X() > 0) return Action::Right;
  if (rig.Shots("Rocket") > 0) return Action::Special;
  if (rig.ship->_shieldActivated) return Action::Shield;
  if (rig.Shots("Bolt") > 0) return Action::Fire;
  return Action::None;
}

// One leg of a finger's path: a straight move (or a rest, with length 0) taking `seconds`.
struct Leg {
  float degrees;  // direction, 0 right, 90 up
  float length;   // fraction of the screen's shorter side
  float seconds;
};

// A case without a second finger leaves secondFingerAt at -1; a value of 0 or more turns the
// second path on.
struct GestureCase {
  const char* name;
  std::vector<Leg> legs;
  Action expected;
  // A second finger touches down this many seconds after the first and lifts with it; when it
  // has legs of its own it performs them instead of the first finger, which only holds.
  float secondFingerAt = -1;
  std::vector<Leg> secondLegs = {};
};

// A finger path sampled at the frame rate: positions per frame after touch-down, and the frame
// (counted from touch-down) in which its travel first reaches `threshold` from where it last rested.
struct Path {
  std::vector<glm::vec2> points;  // points[0] is the touch-down, then one per frame
  // Stays -1 when the path never gets that far from its resting point.
  int crossing = -1;
};

// Example: a 270 px flick in 0.1 s at 60 fps becomes 6 moves of 45 px. With a threshold of 54 px
// the first point falls short, the second is at 90 px, and crossing is 2.
Path Sample(const std::vector<Leg>& legs, glm::vec2 from, float unit, int fps, float threshold, float restTime) {
  Path path;
  path.points.push_back(from);
  glm::vec2 anchor = from;
  for (const Leg& leg : legs) {
    // A leg that rounds to zero frames still gets one, so its end point is not lost.
    const int frames = std::max(1, static_cast<int>(std::lround(leg.seconds * static_cast<float>(fps))));
    const float rad = glm::radians(leg.degrees);
    // Each leg starts where the last one ended, so the legs join into one path.
    const glm::vec2 start = path.points.back();
    const glm::vec2 end = start + glm::vec2(std::cos(rad), std::sin(rad)) * (leg.length * unit);
    for (int i = 1; i <= frames; ++i) {
      path.points.push_back(start + (end - start) * (static_cast<float>(i) / static_cast<float>(frames)));
      // Straight distance from the anchor counts, not the length of the way travelled, so a drag
      // out and back does not add up. Only the first crossing is kept.
      if (path.crossing < 0 && glm::length(path.points.back() - anchor) >= threshold)
        path.crossing = static_cast<int>(path.points.size()) - 1;
    }
    // After a long enough rest, travel is measured from the resting place. A shorter rest keeps
    // the old anchor, so earlier movement still counts. The exact comparison with 0 works because
    // Rest stores a literal 0.
    if (leg.length == 0 && leg.seconds >= restTime) anchor = end;
  }
  return path;
}

// Queues the path of one finger: touch-down, a move per frame, the lift with the last point.
void Perform(const Path& path, std::int64_t finger, int delay) {
  // Needs at least one point. For points 0 to 3 and no delay, the touch goes down in frame 0,
  // moves in frames 1 and 2 and lifts in frame 3; the last point is not sent as a move of its own.
  ScriptedInput::TouchBegin(path.points.front(), finger, delay);
  const int last = static_cast<int>(path.points.size()) - 1;
  for (int i = 1; i < last; ++i) ScriptedInput::TouchMove(path.points[static_cast<std::size_t>(i)], finger, delay + i);
  // The lift comes at least one frame after the touch-down, even for a path of a single point.
  ScriptedInput::TouchEnd(path.points.back(), finger, delay + std::max(1, last));
}

Leg Rest(float seconds) { return {0, 0, seconds}; }
// The defaults make a clear swipe: a quarter of the shorter side, 270 px on the phone, in a tenth
// of a second.
Leg Flick(float degrees, float length = 0.25f, float seconds = 0.1f) { return {degrees, length, seconds}; }

TEST(ControlManagerTest, GesturesActAsExpectedAtEveryFrameRateAndScreen) {
  // The angles mark out the directions. Above the horizontal, 34 degrees is still a lane change
  // and 40 already the special weapon. Below it, 30 is a lane change, 45 does nothing and 60
  // raises the shield. Lengths are fractions of the shorter side, so the same rows serve both
  // screens.
  const GestureCase cases[] = {
      {"tap", {Rest(0.03f)}, Action::Fire},
      {"long press", {Rest(1.0f)}, Action::Fire},
      {"tap drifting 2 %", {Flick(20, 0.02f, 0.05f)}, Action::Fire},
      {"drift of 3 % is past the tap tolerance", {Flick(0, 0.03f, 0.1f)}, Action::None},
      {"4 % quick drag: too short to swipe, too far to tap", {Flick(180, 0.04f, 0.05f)}, Action::None},
      {"slow 4 % drag returning to its start", {Flick(0, 0.04f, 0.3f), Flick(180, 0.04f, 0.3f)}, Action::None},
      {"right", {Flick(0)}, Action::Right},
      {"right 15 up", {Flick(15)}, Action::Right},
      {"right 30 up", {Flick(30)}, Action::Right},
      {"right 30 down", {Flick(-30)}, Action::Right},
      {"right 34 up", {Flick(34)}, Action::Right},
      {"left", {Flick(180)}, Action::Left},
      {"left 24 up", {Flick(156)}, Action::Left},
      {"left 30 up", {Flick(150)}, Action::Left},
      {"left 30 down", {Flick(210)}, Action::Left},
      {"short 7 % flick", {Flick(180, 0.07f, 0.05f)}, Action::Left},
      {"up", {Flick(90)}, Action::Special},
      {"up-left", {Flick(135)}, Action::Special},
      {"up-right", {Flick(45)}, Action::Special},
      {"up-left 40", {Flick(140)}, Action::Special},
      {"down", {Flick(-90)}, Action::Shield},
      {"down drifting 30 left", {Flick(-120)}, Action::Shield},
      {"down drifting 30 right", {Flick(-60)}, Action::Shield},
      {"down-left: neither lane nor shield", {Flick(-135)}, Action::None},
      {"slow 300 px drag over 0.7 s", {Flick(180, 0.28f, 0.7f)}, Action::Left},
      {"rest 0.4 s, then flick", {Rest(0.4f), Flick(180)}, Action::Left},
      {"rest 0.5 s, then flick", {Rest(0.5f), Flick(180)}, Action::Left},
      {"rest 2 s, then flick", {Rest(2.0f), Flick(0)}, Action::Right},
      {"hesitant: 3 %, rest, then on", {Flick(0, 0.03f, 0.1f), Rest(0.3f), Flick(0, 0.2f, 0.15f)}, Action::Right},
      {"slow drift, then a flick up", {Flick(0, 0.03f, 1.0f), Flick(90)}, Action::Special},
      {"creeping 10 % over 3 s", {Flick(0, 0.1f, 3.0f)}, Action::None},
      {"flick, then back", {Flick(180), Flick(0, 0.5f, 0.2f)}, Action::Left},
      // The first finger creeps beyond the tap tolerance, so its own lift does nothing.
      {"second finger taps while the first holds", {Flick(0, 0.03f, 0.5f)}, Action::None, 0.1f, {Rest(0.05f)}},
      {"second finger swipes while the first holds", {Flick(0, 0.03f, 0.5f)}, Action::Right, 0.1f, {Flick(0)}},
  };
  struct Screen {
    const char* name;
    glm::ivec2 size;
  };
  const Screen screens[] = {{"phone", {1080, 1920}}, {"desktop", {1280, 720}}};
  for (const Screen& screen : screens) {
    for (int fps : {30, 60, 120}) {
      for (const GestureCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << screen.name << " " << fps << " fps: " << c.name);
        // A new rig for each case keeps shots, lane and shield from one gesture out of the next.
        Rig rig;
        rig.world.input->SetScreenSize(screen.size.x, screen.size.y);
        rig.Frames(1);  // the manager's thresholds are in place
        // Threshold and rest time come from the live settings, so the expected crossing frame
        // follows if they are tuned.
        const SwipeSettings& s = rig.world.input->Swipes().Settings();
        const float unit = static_cast<float>(std::min(screen.size.x, screen.size.y));
        const float threshold = unit * s.minDistanceFraction;
        const glm::vec2 centre = glm::vec2(screen.size) * 0.5f;
        const Path first = Sample(c.legs, centre, unit, fps, threshold, s.restTime);
        // This is the finger whose travel should cause the action: the first one, unless the case
        // brings in a second.
        Path moving = first;
        int movingDelay = 0;
        if (c.secondFingerAt >= 0) {
          movingDelay = static_cast<int>(std::lround(c.secondFingerAt * static_cast<float>(fps)));
          // The second finger starts a fifth of the shorter side above the first, so the two paths
          // do not share a starting point.
          moving = Sample(c.secondLegs, centre + glm::vec2(0, unit * 0.2f), unit, fps, threshold, s.restTime);
          Perform(moving, 1, movingDelay);
        }
        Perform(first, 0, 0);
        const double dt = 1.0 / fps;
        int moved = -1;
        // One more second of frames after the first finger's path leaves time for a late or
        // unwanted effect to show.
        const int total = static_cast<int>(first.points.size()) + fps;
        for (int f = 0; f < total; ++f) {
          rig.world.Frames(1, dt);
          // Frame 0 handles the touch-down, so this index counts the same way as Path::crossing. A
          // second finger that lands 6 frames later and crosses at its frame 2 is expected to move
          // the ship in frame 8.
          if (moved < 0 && rig.X() != 0) moved = f;
        }
        EXPECT_STREQ(ActionName(Observed(rig)), ActionName(c.expected));
        if (c.expected == Action::Left || c.expected == Action::Right) {
          EXPECT_EQ(moved, movingDelay + moving.crossing)
              << "the lane changes in the frame the travel passes the threshold";
        }
        // Observed reports a move, a rocket or a shield ahead of a bolt, so a shot fired along
        // with the gesture would be missed without this count.
        if (c.expected != Action::Fire) {
          EXPECT_EQ(rig.Shots("Bolt"), 0) << "a gesture never fires";
        }
      }
    }
  }
}

TEST(ControlManagerTest, ATwelveFrameSwipeMovesTheShipInItsFourthFrame) {
  Rig rig;
  ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(-300, 0), 12);  // 25 px a frame
  std::vector<float> xs;
  // Fourteen frames cover the touch-down, the twelve moves and one more. The ship moves in the
  // fourth, which leaves ten for the lane change to finish.
  for (int f = 0; f < 14; ++f) {
    rig.Frames(1);
    xs.push_back(rig.X());
  }
  // Touch-down in frame 1; 75 px of travel in frame 4 passes 54 px.
  EXPECT_EQ(xs[2], 0);
  EXPECT_LT(xs[3], 0);
  EXPECT_FLOAT_EQ(xs.back(), -0.5f) << "one lane, once per touch";
}

TEST(ControlManagerTest, KeysActOnPressExceptTheArrowsWhichActOnRelease) {
  {
    Rig rig;
    ScriptedInput::PressKey(Key::Space);
    rig.Frames(1);
    EXPECT_EQ(rig.Shots("Bolt"), 1) << "the space bar fires as it goes down";
    // The key stays down for these frames, so a gun that repeated while the key is held would push
    // the count above 1.
    rig.Frames(20);
    ScriptedInput::ReleaseKey(Key::Space);
    rig.Frames(5);
    EXPECT_EQ(rig.Shots("Bolt"), 1) << "and not again when it comes up";
  }
  struct KeyCase {
    Key key;
    Action expected;
  };
  for (const KeyCase& k : {KeyCase{Key::LeftArrow, Action::Left}, KeyCase{Key::RightArrow, Action::Right},
                           KeyCase{Key::UpArrow, Action::Special}, KeyCase{Key::DownArrow, Action::Shield}}) {
    Rig rig;
    ScriptedInput::PressKey(k.key);
    // Ten frames with the arrow held must do nothing; the single frame after the release must then
    // be enough to show the action.
    rig.Frames(10);
    EXPECT_STREQ(ActionName(Observed(rig)), "nothing") << KeyName(k.key);
    ScriptedInput::ReleaseKey(k.key);
    rig.Frames(1);
    EXPECT_STREQ(ActionName(Observed(rig)), ActionName(k.expected)) << KeyName(k.key);
  }
}

TEST(ControlManagerTest, NothingActsWhileTheTimeScaleIsZeroAndNothingIsKeptForTheResume) {
  struct Paused {
    const char* name;
    std::function<void()> perform;
  };
  const Paused inputs[] = {
      {"swipe left", [] { ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(-300, 0), 6); }},
      {"swipe up", [] { ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(0, 300), 6); }},
      {"swipe down", [] { ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(0, -300), 6); }},
      {"tap", [] { ScriptedInput::Tap(kCentre); }},
      {"space", [] { ScriptedInput::TapKey(Key::Space, 2); }},
      {"left arrow", [] { ScriptedInput::TapKey(Key::LeftArrow, 2); }},
      {"down arrow", [] { ScriptedInput::TapKey(Key::DownArrow, 2); }},
  };
  for (const Paused& p : inputs) {
    Rig rig;
    // Paused only after the rig is built, because its constructor runs frames that need running
    // time.
    Time::SetTimeScale(0);
    p.perform();
    // The input is over well within these 20 frames. The 30 that follow at normal speed would
    // reveal an action that had been stored up during the pause.
    rig.Frames(20);
    Time::SetTimeScale(1);
    rig.Frames(30);
    EXPECT_STREQ(ActionName(Observed(rig)), "nothing") << p.name;
  }
  // The invaders side step holds no more than the key: nothing moves while paused.
  Rig invaders(GameControl::GameType::Invaders);
  Time::SetTimeScale(0);
  ScriptedInput::PressKey(Key::LeftArrow);
  invaders.Frames(20);
  EXPECT_FLOAT_EQ(invaders.X(), 0);
}

TEST(ControlManagerTest, HighwayLanesChangeOnReleaseInvadersStepsWhileHeld) {
  {
    Rig highway;
    ScriptedInput::PressKey(Key::LeftArrow);
    highway.Frames(30);
    EXPECT_FLOAT_EQ(highway.X(), 0) << "nothing while held";
    ScriptedInput::ReleaseKey(Key::LeftArrow);
    highway.Frames(30);
    EXPECT_FLOAT_EQ(highway.X(), -0.5f) << "one lane at the release";
  }
  Rig invaders(GameControl::GameType::Invaders);
  ScriptedInput::PressKey(Key::LeftArrow);
  // Twelve frames are 0.2 s, so one unit per second gives 0.2. The tolerance of 0.02 is a little
  // more than the 1/60 unit covered in one frame.
  invaders.Frames(12);
  EXPECT_NEAR(invaders.X(), -0.2f, 0.02f) << "one unit per second while held";
  ScriptedInput::ReleaseKey(Key::LeftArrow);
  // The position must hold after the release: in Invaders the step ends with the key instead of
  // running on to a lane.
  invaders.Frames(12);
  EXPECT_NEAR(invaders.X(), -0.2f, 0.02f);
}

// Invaders on a touch screen: a held finger pulls the ship to its side position (without a
// camera the screen's width spans the strip), a flick steps one fixed distance, a tap by another
// finger fires while one steers.
struct InvadersTouchRig : Rig {
  InvadersTouchRig() : Rig(GameControl::GameType::Invaders) {
    // Limits the strip to -1.5 to 1.5; ScreenX uses the same 1.5, so the two must be changed
    // together.
    world.control->_gameInvadersMovementConstraints = 1.5f;
    rig_speed = control->_touchSideSpeed;
  }
  void Place(float x) { ship->GetTransform().SetPosition({x, 0, 0}); }
  // Screen x of a strip position on the 1080 px wide phone.
  static float ScreenX(float x) { return (x / 1.5f + 1) * 540; }
  float rig_speed = 0;
};

TEST(ControlManagerTest, InvadersAHeldFingerPullsTheShipAcrossTheStripWithinAFractionOfASecond) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    InvadersTouchRig rig;
    // The ship starts at the edge opposite the finger, so it has to cross the full 3 units of the
    // strip.
    rig.Place(-1.5f * side);
    // A thumb put down at the far side and dragged a little further, then held.
    ScriptedInput::TouchBegin({InvadersTouchRig::ScreenX(1.3f * side), 300}, 3);
    // The last move ends at 1.3 + 0.24 = 1.54, just beyond the edge, so the ship has to be stopped
    // by the limit of 1.5 and not by the finger.
    for (int i = 1; i <= 6; ++i)
      ScriptedInput::TouchMove({InvadersTouchRig::ScreenX((1.3f + 0.04f * static_cast<float>(i)) * side), 300}, 3, i);
    int frames = 0;
    // The cap of 120 frames turns a ship that never arrives into a failed check instead of an
    // endless loop.
    while (side * rig.X() < 1.5f - 1e-4f && frames < 120) {
      rig.Frames(1);
      ++frames;
    }
    EXPECT_LE(frames * kFrame, 0.6) << "from one edge of the strip to the other";
    rig.Frames(30);
    EXPECT_NEAR(rig.X(), 1.5f * side, 1e-4f) << "it stays at the edge under the finger";
    EXPECT_EQ(rig.Shots("Bolt"), 0) << "a drag never fires";
  }
}

TEST(ControlManagerTest, InvadersTheShipFollowsTheFingerAndStopsWhenItIsLifted) {
  InvadersTouchRig rig;
  ScriptedInput::TouchBegin({InvadersTouchRig::ScreenX(0), 400}, 5);
  rig.Frames(30);
  EXPECT_FLOAT_EQ(rig.X(), 0) << "a finger held over the ship keeps it there";
  ScriptedInput::TouchMove({InvadersTouchRig::ScreenX(-0.9f), 420}, 5);
  // Six frames are 0.1 s. The ship must be caught on its way, beyond -0.4 but short of the finger
  // at -0.9, or the stop after the lift would prove nothing.
  rig.Frames(6);
  const float x = rig.X();
  EXPECT_LT(x, -0.4f) << "it heads for the finger at the touch side speed";
  EXPECT_GT(x, -0.9f);
  ScriptedInput::TouchEnd({InvadersTouchRig::ScreenX(-0.9f), 420}, 5);
  rig.Frames(30);
  EXPECT_FLOAT_EQ(rig.X(), x) << "it stops in the frame the finger is lifted";
}

TEST(ControlManagerTest, InvadersATapByTheOtherThumbFiresWhileOneSteers) {
  InvadersTouchRig rig;
  rig.Place(-1);
  // This finger goes down first and is never lifted, so it keeps steering while the others tap.
  ScriptedInput::TouchBegin({InvadersTouchRig::ScreenX(1), 200}, 1);
  rig.Frames(15);
  ASSERT_GT(rig.X(), -0.9f) << "the first thumb steers";
  // Each tap uses its own finger number, 2 to 4, and starts 10 frames after the one before. They
  // land at -1.2, on the far side from the steering finger, so a tap that steered would pull the
  // ship away from 1.
  for (int k = 0; k < 3; ++k) ScriptedInput::Tap({InvadersTouchRig::ScreenX(-1.2f), 900}, 2 + k, 10 * k);
  rig.Frames(40);
  EXPECT_EQ(rig.Shots("Bolt"), 3) << "every tap of the other thumb fires";
  EXPECT_NEAR(rig.X(), 1, 1e-4f) << "and the taps never pull the ship their way";
}

TEST(ControlManagerTest, InvadersAFlickStepsAFixedDistanceAndQuickTapsDoNotSteer) {
  InvadersTouchRig rig;
  const float d = rig.control->_flickDistance;
  // Both ends of this flick lie left of the ship at 0. Following the finger would move the ship
  // left, so ending at +d shows that the direction of the flick counts, not its place.
  ScriptedInput::Swipe({InvadersTouchRig::ScreenX(-1.4f), 600}, {InvadersTouchRig::ScreenX(-1.1f), 600}, 6);
  rig.Frames(40);
  EXPECT_NEAR(rig.X(), d, 1e-4f) << "a right flick far left of the ship still steps right";
  ScriptedInput::Swipe({540, 600}, {300, 600}, 6);
  // Delayed by 8 frames so that it starts after the first 6-frame flick is over. Two steps left
  // from +d end at -d.
  ScriptedInput::Swipe({540, 600}, {300, 600}, 6, ScriptedInput::kFinger, 8);
  rig.Frames(40);
  EXPECT_NEAR(rig.X(), -d, 1e-4f) << "two left flicks, two steps";
  ScriptedInput::Tap({InvadersTouchRig::ScreenX(1.5f), 600});
  // Both taps are at the right edge while the ship is at -d, so any steering by them would show as
  // movement to the right.
  ScriptedInput::Tap({InvadersTouchRig::ScreenX(1.5f), 600}, 0, 5);
  rig.Frames(20);
  EXPECT_NEAR(rig.X(), -d, 1e-4f) << "taps fire; they do not steer";
  EXPECT_EQ(rig.Shots("Bolt"), 2);
}

TEST(ControlManagerTest, RunActionsNeedARunningState) {
  for (GameState state : {GameState::Intro, GameState::Dead, GameState::Won}) {
    Rig rig(GameControl::GameType::Highway, state);
    // Swipe, tap and key are spread over the 60 frames, so each is tried on its own and none can
    // hide another.
    ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(0, 300));
    ScriptedInput::Tap(kCentre, ScriptedInput::kFinger, 20);
    ScriptedInput::TapKey(Key::LeftArrow, 2, 30);
    rig.Frames(60);
    EXPECT_EQ(rig.Shots("Rocket") + rig.Shots("Bolt"), 0) << static_cast<int>(state);
    EXPECT_FLOAT_EQ(rig.X(), 0);
  }
  // The tutorial drives lanes and fire as a run does; Invaders side steps need Playing.
  {
    Rig tutorial(GameControl::GameType::Highway, GameState::Tutorial);
    ScriptedInput::TapKey(Key::RightArrow, 2);
    ScriptedInput::Tap(kCentre, ScriptedInput::kFinger, 10);
    tutorial.Frames(60);
    EXPECT_FLOAT_EQ(tutorial.X(), 0.5f);
    EXPECT_EQ(tutorial.Shots("Bolt"), 1);
  }
  Rig invadersTutorial(GameControl::GameType::Invaders, GameState::Tutorial);
  ScriptedInput::PressKey(Key::RightArrow);
  // In the Playing state these ten frames with the key held would move the ship by about 0.17.
  invadersTutorial.Frames(10);
  EXPECT_FLOAT_EQ(invadersTutorial.X(), 0);
}

TEST(ControlManagerTest, DisabledControlsIgnoreSwipesAndKeysButNotTaps) {
  Rig rig;
  // The tap queued last still has to fire: firing by tap does not depend on this flag, unlike
  // swipes and keys.
  rig.control->enabled = false;
  ScriptedInput::Swipe(kCentre, kCentre + glm::vec2(-300, 0));
  ScriptedInput::TapKey(Key::UpArrow, 2, 20);
  ScriptedInput::Tap(kCentre, ScriptedInput::kFinger, 30);
  rig.Frames(60);
  EXPECT_FLOAT_EQ(rig.X(), 0);
  EXPECT_EQ(rig.Shots("Rocket"), 0);
  EXPECT_EQ(rig.Shots("Bolt"), 1);
}

TEST(ControlManagerTest, OnlyTheFirstTouchDecidesATap) {
  Rig rig;
  // First finger down and held; a second finger taps: no fire.
  ScriptedInput::TouchBegin(kCentre, 0);
  // Goes down in frame 2 and lifts in frame 4, while finger 0 is still held. Its quick tap is
  // ignored because it was not the first touch.
  ScriptedInput::TouchBegin(kCentre + glm::vec2(200, 0), 1, 2);
  ScriptedInput::TouchEnd(kCentre + glm::vec2(200, 0), 1, 4);
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 0);
  // The first finger lifts while a new one touches down: the first touch has ended, so it fires.
  ScriptedInput::TouchBegin(kCentre + glm::vec2(0, 300), 2);
  // Finger 2 lands in the same frame and stays down, so a tap that waited for the screen to be
  // free of fingers would not fire here.
  ScriptedInput::TouchEnd(kCentre, 0);
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 1);
}

TEST(ControlManagerTest, ALiftOverTheInterfaceIsNotATap) {
  Rig rig;
  GameObject* canvasObj = rig.world.engine.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>();
  GameObject* button = rig.world.engine.CreateObject("Pause", &canvasObj->GetTransform());
  button->AddComponent<RectTransform>()->Place({0, 0}, {540, 1700}, {300, 150});
  // With the pivot in the middle, the 300 by 150 rectangle is centred on (540, 1700), exactly
  // where the first tap lands.
  button->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  button->AddComponent<Image>();
  ScriptedInput::Tap({540, 1700});
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 0);
  // The same column but far below the button. This tap fires, so it is the button that blocks the
  // first one and not the canvas as a whole.
  ScriptedInput::Tap({540, 400});
  rig.Frames(10);
  EXPECT_EQ(rig.Shots("Bolt"), 1);
}

TEST(ControlManagerTest, TheNewestManagerIsTheInstance) {
  CombatWorld world;
  auto* a = world.engine.CreateObject("A")->AddComponent<ControlManager>();
  EXPECT_EQ(ControlManager::instance.Value(), a);
  auto* b = world.engine.CreateObject("B")->AddComponent<ControlManager>();
  EXPECT_EQ(ControlManager::instance.Value(), b);
  // Destroying the newest manager leaves the instance empty. It does not fall back to the first
  // one, although that one is still in the world.
  world.engine.Destroy(b->GetGameObject());
  world.Frames(1);
  EXPECT_EQ(ControlManager::instance.Value(), nullptr);
}

}  // namespace
