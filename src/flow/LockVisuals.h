#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// Marks a lock marker placed on a hangar ship position, so that the hangar camera can find and
/// remove it again.
class LockVisuals final : public Component {
  STARVANE_COMPONENT(LockVisuals)
};

}  // namespace starvane
