#pragma once
#include "platform/core/Engine.h"

namespace starvane {

class LineRenderer;
class ShootObject;

/// The visible line of an active beam: drawn up to the first ship on its ray, which it damages
/// once per frame through the beam's hit check.
class Laser final : public Component {
  STARVANE_COMPONENT(Laser)

 public:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Ref<LineRenderer> lr;
  Ref<ShootObject> obj;
};

}  // namespace starvane
