#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// On each environment object: names the boss of that environment.
class EnvironmentScene final : public Component {
  STARVANE_COMPONENT(EnvironmentScene)

 public:
  /// Boss template of this environment.
  Ref<GameObject> _boss;
};

}  // namespace starvane
