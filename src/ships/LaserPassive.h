#pragma once
#include "platform/core/Engine.h"

namespace starvane {

class LineRenderer;
class ShootObject;

/// The visible line of a passive beam: drawn up to whatever its ray meets; deals no damage.
class LaserPassive final : public Component {
  STARVANE_COMPONENT(LaserPassive)

 public:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Ref<LineRenderer> lr;
  Ref<ShootObject> obj;
};

}  // namespace starvane
