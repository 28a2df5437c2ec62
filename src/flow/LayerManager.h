#pragma once

namespace starvane {

/// Names the physics and render layers the game gives a meaning to.
struct LayerManager {
  /// Layer of collectables; shield magnetism searches only this one.
  static constexpr int _layerConsumable = 31;
  /// The collectables' layer.
  static constexpr int LayerConsumable() { return _layerConsumable; }
};

}  // namespace starvane
