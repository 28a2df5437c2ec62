#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// Applies the game-speed assist for as long as a run's scene is up, and gives the menus the
/// normal speed back.
class RunAssists final : public Component {
  STARVANE_COMPONENT(RunAssists)

 public:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace starvane
