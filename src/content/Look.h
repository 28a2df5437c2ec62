#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"

namespace starvane {
class AudioClip;
class Entity;
class FriendlyEntity;

namespace content {

// Small components that only move or colour what the player sees. They carry no game rules.

/// Turns its object about its own axes (pick-ups, portal rings, boss rings).
class Spin final : public Component {
  STARVANE_COMPONENT(Spin)
 public:
  glm::vec3 degreesPerSecond{0, 90, 0};  ///< rotation rate about local x, y, z
  void Update() override;

 private:
  // At a fixed frame time every frame turns by the same step: its quaternion is kept.
  glm::vec3 step_{0.0f};
  glm::quat turn_{1, 0, 0, 0};
};

/// Bobs its object up and down about where it started (pick-ups).
class Bob final : public Component {
  STARVANE_COMPONENT(Bob)
 public:
  float amplitude = 0.04f;  ///< units
  float rate = 3.0f;        ///< radians per second
  void Start() override;
  void Update() override;

 private:
  glm::vec3 base_{0.0f};
  float phase_ = 0;
};

/// Breathes its object's scale between `minScale` and `maxScale` (glows, boss cores).
class Pulse final : public Component {
  STARVANE_COMPONENT(Pulse)
 public:
  float minScale = 0.85f;  ///< smallest uniform scale
  float maxScale = 1.15f;  ///< largest uniform scale
  float rate = 4.0f;       ///< radians per second
  void Update() override;
};

/// Slides its object along local y from `from` to `to` and starts over (the stripe of a force field).
class StripeScroll final : public Component {
  STARVANE_COMPONENT(StripeScroll)
 public:
  float from = -0.22f;  ///< start height
  float to = 0.22f;     ///< end height
  float speed = 0.5f;   ///< units per second
  void Update() override;
};

/// The look of one environment: applied to the scene's light, fog and nebula each time the
/// environment is shown, blended from the look before (a portal crossing fades the sky over instead
/// of cutting it; the clouds change shape while the nebula is dimmed halfway through).
class EnvironmentLook final : public Component {
  STARVANE_COMPONENT(EnvironmentLook)
 public:
  RenderSettings settings;  ///< what the scene looks like in this environment
  float blendSeconds = 0.9f;
  int musicTheme = -1;  ///< index of the environment's music theme, -1 for none
  void OnEnable() override;
  void Update() override;

 private:
  RenderSettings from_;
  float elapsed_ = 0;
};

/// Keeps the lane markings under the player's ship: they stay put in the world and jump forward
/// by whole marking steps, so they stream past as the ship flies.
class LaneGuide final : public Component {
  STARVANE_COMPONENT(LaneGuide)
 public:
  Ref<GameObject> player;  ///< the ship followed (found at start, else the launcher's when it comes)
  float step = 1.0f;       ///< spacing of the markings along z
  void LateFollow();
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void TakeShip(FriendlyEntity* ship);
};

/// Fits the chase camera's view to the screen: the lanes fill about the same width of a portrait
/// phone and of a landscape window, so the ship is not lost in a wide view. On a tall screen it
/// also lifts the lens and pitches it down, so the horizon sits high and the lanes fill the height
/// instead of an empty sky. Sits between the rig and the lens (the camera is on a child).
class LaneFraming final : public Component {
  STARVANE_COMPONENT(LaneFraming)
 public:
  float horizontalFieldOfView = 40.0f;           ///< degrees across the screen wanted
  float minVertical = 36.0f;                     ///< narrowest vertical view, degrees
  float maxVertical = 62.0f;                     ///< widest vertical view, degrees
  float portraitAspect = 0.5625f;                ///< width / height where the portrait framing is complete
  glm::vec3 portraitOffset{0.0f, 0.85f, -0.3f};  ///< lens offset on a portrait screen
  float portraitPitch = 11.0f;                   ///< extra degrees down on a portrait screen
  void Update() override;
};

/// A small shake of the chase camera's lens when the player's own ship is hit, a bigger one when it
/// is destroyed. Sits on a child of the camera rig, so the rig's easing is not disturbed.
class CameraShake final : public Component {
  STARVANE_COMPONENT(CameraShake)
 public:
  float hitAmplitude = 0.035f;   ///< units, on a hit
  float deathAmplitude = 0.16f;  ///< units, when the ship dies
  float duration = 0.45f;        ///< real seconds a shake lasts
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnDamaged(Entity* entity);
  void OnDestroyed(Entity* entity);
  void Shake(float amplitude);
  float left_ = 0;
  float amplitude_ = 0;
  float lastHealth_ = -1;
  float clock_ = 0;
};

/// Plays a whoosh on the side its ship slides to, each time a lane change starts (Highway).
class LaneWhoosh final : public Component {
  STARVANE_COMPONENT(LaneWhoosh)
 public:
  const AudioClip* _clip = nullptr;  ///< the whoosh
  float sideOffset = 0.8f;           ///< units beside the ship the sound is placed, towards the move
  void Start() override;
  void Update() override;

 private:
  float lastX_ = 0;
  bool moving_ = false;
};

/// Shows an object only while the hangar ship in view wears no padlock, which a hint would run
/// through.
class ShowWhileUnlocked final : public Component {
  STARVANE_COMPONENT(ShowWhileUnlocked)
 public:
  Ref<GameObject> target;  ///< what is shown or hidden
  void Update() override;
};

/// Plays the falling hum when its ship's raised shield goes down.
class ShieldChime final : public Component {
  STARVANE_COMPONENT(ShieldChime)
 public:
  const AudioClip* _shieldDownClip = nullptr;  ///< the falling hum
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnShield(Entity* entity);
  bool wasUp_ = false;
};

/// Makes a raised shield's bubble flicker when its ship's shield takes a hit.
class ShieldFlicker final : public Component {
  STARVANE_COMPONENT(ShieldFlicker)
 public:
  float duration = 0.25f;  ///< seconds of flicker after a hit
  float boost = 2.5f;      ///< brightness during the flicker
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnShield(Entity* entity);
  float left_ = 0;
  glm::vec3 baseEmissive_{0.0f};
  bool haveBase_ = false;
};

}  // namespace content
}  // namespace starvane
