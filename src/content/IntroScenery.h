#pragma once
#include "platform/core/Engine.h"

namespace starvane::content {

/// Keeps the intro's scenery in front of the main camera wherever the hangar camera stands, so the
/// title has something to float over.
class IntroScenery final : public Component {
  STARVANE_COMPONENT(IntroScenery)

 public:
  float distance = 5.0f;  ///< units in front of the camera
  float drop = 0.6f;      ///< units below the camera's line of sight
  void OnEnable() override;
  void Update() override;

 private:
  void Place();
};

}  // namespace starvane::content
