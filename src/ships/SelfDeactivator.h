#pragma once
#include "platform/core/Engine.h"

namespace starvane {

/// Removes a short-lived object (an effect) a fixed time after each enabling: back into the object
/// pool, or for good.
class SelfDeactivator final : public Component {
  STARVANE_COMPONENT(SelfDeactivator)

 public:
  /// Give the object back to the pool rather than destroy it.
  bool useObjectPool = true;
  /// Seconds of life after each enabling.
  float duration = 1;

  void OnEnable() override;

 private:
  Routine DeactivateRoutine();
};

}  // namespace starvane
