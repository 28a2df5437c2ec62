#pragma once
#include "platform/core/Engine.h"

namespace starvane {

class AudioClip;

/// A gate in the lanes: flying through it clears the lanes and switches the environment.
class Portal final : public Component {
  STARVANE_COMPONENT(Portal)

 public:
  /// Played on entry.
  const AudioClip* _portalClip = nullptr;

 private:
  Ref<GameObject> _playerTransform;

 public:
  /// Entry effect, carried along with the ship (may be empty).
  Ref<GameObject> _portalEnteredEffect;

  /// The ship at `_transform` flies through: sound, portal removed, lanes cleared, environment switched.
  void Transition(Transform& _transform);

 private:
  void RemovePortal();
};

}  // namespace starvane
