#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace starvane {

class Component;
class GameObject;
class RoutineScheduler;

/// Which components are live, and the passes that call their hooks (the order is the table in
/// Component.h). A live component joins the per-frame, physics-step and pause lists only for the
/// hooks its class overrides, so a frame costs what the working components cost, not what the
/// world holds. Lists keep the order in which components became live; a component that stops
/// being live leaves a hole that is closed at the end of the frame.
class Lifecycle {
 public:
  explicit Lifecycle(RoutineScheduler& routines);

  /// Brings an active object and its active descendants to life: Awake once, OnEnable, Start queued.
  void GoLiveTree(GameObject* go);
  /// Puts an object and its active descendants to sleep: OnDisable, routines stopped.
  void GoDormantTree(GameObject* go);
  /// A component was added to an object.
  void OnComponentAttached(Component* c);
  /// A component's enabled flag changed.
  void OnComponentEnabledChanged(Component* c);
  /// Stops a live component (OnDisable) before it is destroyed.
  void Disable(Component* c);
  /// Takes a component out of every list without hooks (freed with the template library or at shutdown).
  void Forget(Component* c);

  /// Start of every live component queued before this frame.
  void StartPass();
  /// FixedUpdate of the started components that override it.
  void FixedPass();
  /// Update of the started components that override it.
  void UpdatePass();
  /// OnApplicationPause of the live components that override it.
  void PausePass(bool paused);
  /// Closes the holes left by components that stopped being live.
  void Compact();

  /// Number of live components.
  std::size_t LiveCount() const { return liveCount_; }

 private:
  enum Pass : int { kUpdatePass = 0, kFixedPass = 1, kPausePass = 2, kPassCount = 3, kIndexedPasses = 2 };
  struct List {
    std::vector<Component*> items;  // holes are null
    bool holes = false;
  };

  void GoLive(GameObject* go);
  void Wake(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void Leave(Component* c);

  RoutineScheduler& routines_;
  List passes_[kPassCount];
  std::size_t liveCount_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startScratch_;
};

}  // namespace starvane
