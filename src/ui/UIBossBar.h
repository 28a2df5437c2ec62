#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Selectable.h"

namespace starvane {

class EnemyEntity;
class Entity;

/// The boss's health bar: shown from the moment a boss is placed until it is shot down or leaves.
class UIBossBar final : public Component {
  STARVANE_COMPONENT(UIBossBar)

 public:
  /// The bar and its caption; shown only during a battle.
  Ref<GameObject> _panel;
  /// The boss's health fraction.
  Ref<Slider> _healthBar;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnSpawned(EnemyEntity* enemy);
  void OnDamaged(Entity* entity);
  void OnDestroyed(Entity* entity);
  void Close();
  Ref<EnemyEntity> boss_;
};

}  // namespace starvane
