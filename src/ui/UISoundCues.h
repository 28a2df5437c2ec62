#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"

namespace starvane {

class Entity;
class Weapon;

/// A short caption on the HUD for the warning sounds that show nothing else: the dry click of a
/// weapon fired without ammunition and the falling hum of the player's shield going down, so a
/// player who cannot hear them still learns why nothing fired or that the shield is gone.
class UISoundCues final : public Component {
  STARVANE_COMPONENT(UISoundCues)

 public:
  /// The caption; hidden between cues.
  Ref<Text> _cue;
  /// Seconds a cue stays up.
  float _duration = 1.2f;
  glm::vec4 _primaryColor{1.0f};
  glm::vec4 _secondaryColor{1.0f};
  glm::vec4 _shieldColor{1.0f};

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnEmptyClick(Weapon* weapon);
  void OnShield(Entity* entity);
  void Show(const char* text, const glm::vec4& color);
  float left_ = 0;
  bool shieldWasUp_ = false;
};

}  // namespace starvane
