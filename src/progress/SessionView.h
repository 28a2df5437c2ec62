#pragma once
#include "platform/core/StaticState.h"

namespace starvane {

class PlayerShip;
class Unlockable;

/// What the progress code reads of the session controller above it: the game mode and the ship
/// in view in the hangar. GameControl provides it while it is the controller.
class SessionView {
 public:
  /// A game mode (`GameControl::GameType`).
  enum class GameType { Highway = 0, Invaders = 1, Menu = 2, Tutorial = 3 };

  /// The live session controller, or none.
  static inline Resettable<const SessionView*> current{nullptr};

  /// The current game mode.
  virtual GameType Mode() const = 0;
  /// The hangar ship in view, or none.
  virtual PlayerShip* SelectedShip() const = 0;

 protected:
  ~SessionView() = default;
};

/// The lock markers at the hangar's ship positions, placed and removed by the unlock code. The
/// hangar camera provides them.
class LockMarkers {
 public:
  /// The hangar camera of the menu scene, or none.
  static inline Resettable<LockMarkers*> current{nullptr};

  /// Puts the item's lock marker on every position of the same key that shows none yet.
  virtual void ActivateVisualsAtShipPositions(const Unlockable* unlockable) = 0;
  /// Removes the lock marker from every position of the same key.
  virtual void DeactivateVisualsAtShipPositions(const Unlockable* unlockable) = 0;

 protected:
  ~LockMarkers() = default;
};

}  // namespace starvane
