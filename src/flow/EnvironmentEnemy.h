#pragma once
#include <vector>

#include "flow/EnvironmentScene.h"
#include "platform/core/Engine.h"

namespace starvane {

/// On environment hazards: the environments in which the hazard may be spawned.
class EnvironmentEnemy final : public Component {
  STARVANE_COMPONENT(EnvironmentEnemy)

 public:
  /// Environments the hazard belongs to.
  std::vector<Ref<EnvironmentScene>> _compatibleEnvironments;
};

}  // namespace starvane
