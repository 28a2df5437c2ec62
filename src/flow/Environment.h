#pragma once
#include <vector>

#include "flow/EnvironmentScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// Shows one space environment at a time, keeps it riding along with the player's ship and switches
/// to a different, randomly chosen one when the run starts and at every portal.
class Environment final : public Component {
  STARVANE_COMPONENT(Environment)

 public:
  /// The player's ship (its transform is followed).
  Ref<GameObject> _player;
  /// The environment controller of the current scene.
  static inline Resettable<Environment*> instance{nullptr};
  /// The environments to choose from.
  std::vector<Ref<GameObject>> _sceneEnvironments;
  /// Raised after every switch.
  static inline Event<> _EnvironmentChanged;
  /// The entry of `_sceneEnvironments` chosen last.
  Ref<GameObject> _activeEnvironment;
  /// The pool copy of the active environment currently shown.
  Ref<GameObject> _spawnedEnvironmentEffect;
  /// The EnvironmentScene of `_activeEnvironment`.
  Ref<EnvironmentScene> _activeEnvironmentScene;

  /// Switches the current controller to another environment and announces it.
  static void SwitchEnvironment();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void TakeShip(GameObject* ship);
  void Switch();
  GameObject* ChooseEntry();
};

}  // namespace starvane
