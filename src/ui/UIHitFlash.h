#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace starvane {

class Entity;

/// A short red glow at the screen's edges when the player's hull takes a hit (not when the shield
/// takes it all), so a hit is felt without looking at the health bar.
class UIHitFlash final : public Component {
  STARVANE_COMPONENT(UIHitFlash)

 public:
  /// The edge frame; its alpha is the flash.
  Ref<CanvasGroup> _flash;
  /// Seconds the flash takes to fade.
  float _duration = 0.3f;
  /// Alpha at the moment of the hit.
  float _peak = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnDamaged(Entity* entity);
  void SetFlash(float alpha);
  float Peak() const;
  Ref<Entity> ship_;
  float lastHealth_ = 0;
  float left_ = 0;
};

}  // namespace starvane
