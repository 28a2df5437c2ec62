#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"
#include "progress/SessionView.h"

namespace starvane {

class Unlockable;

/// A step of the hangar camera.
enum class Direction { Left = 0, Right = 1 };

/// The hangar camera: stands before one showcase ship at a time, glides to the neighbouring ship
/// position on request, makes the ship it arrives at the selected ship, and places or removes the
/// lock markers on positions whose item is locked.
class CameraMenu final : public Component, public LockMarkers {
  STARVANE_COMPONENT(CameraMenu)

 public:
  /// The hangar camera of the menu scene.
  static inline Resettable<CameraMenu*> instance{nullptr};
  /// Raised after every move request (refused ones too) and once when the camera starts.
  static inline Event<> _CameraMoved;

  /// The ship position followed.
  Ref<GameObject> target;
  /// Easing rate per second toward the target.
  float smoothing = 5;

 private:
  glm::vec3 offset{0.0f};
  int shipSelected = 0;

 public:
  /// The showcase ships, left to right; each carries a FriendlyEntity (a PlayerShip) and an Unlockable.
  std::vector<Ref<GameObject>> _cameraShipPositions;

  /// Steps to the neighbouring ship position; at either end only raises _CameraMoved.
  void MoveCamera(Direction direction);
  /// At the leftmost ship.
  bool CameraIsLeft() const { return shipSelected == 0; }
  /// At the rightmost ship.
  bool CameraIsRight() const { return shipSelected + 1 == static_cast<int>(_cameraShipPositions.size()); }
  /// Index of the ship in view.
  int ShipSelected() const { return shipSelected; }
  /// Puts the item's lock marker on every position of the same key that shows none yet.
  void ActivateVisualsAtShipPositions(const Unlockable* unlockable) override;
  /// Removes the lock marker from every position of the same key.
  void DeactivateVisualsAtShipPositions(const Unlockable* unlockable) override;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void SelectTarget();
};

}  // namespace starvane
