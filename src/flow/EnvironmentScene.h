#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace starvane {

/// On each environment object: names the boss of that environment.
class EnvironmentScene final : public Component {
  STARVANE_COMPONENT(EnvironmentScene)

 public:
  /// Boss template of this environment.
  Ref<GameObject> _boss;
  /// Stronger bosses of this environment, each from the level its EnemyEntity names: a battle
  /// draws one of `_boss` and the variants the level allows.
  std::vector<Ref<GameObject>> _bossVariants;
};

}  // namespace starvane
