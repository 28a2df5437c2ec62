#pragma once
#include <cstdint>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace starvane {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Engine call order (one frame, DESIGN of the engine):
//
//   step                     | hook                      | who
//   -------------------------+---------------------------+---------------------------------------------
//   object becomes live      | Awake, then OnEnable      | per object in creation order, per component in
//   (scene load, copy, first |                           | component order; Awake once per component
//   activation)              |                           |
//   1 poll input             |                           | engine systems (input, swipe detector)
//   2 before first frame     | Start                     | every live component queued before this frame
//   3 physics steps (0..n)   | FixedUpdate, then triggers| fixed 0.02 s steps of scaled frame time;
//                            | and contacts              | OnTriggerEnter/Stay/Exit, OnCollisionEnter
//   4 per frame              | Update                    | every started, live component
//   5 timed routines         | (coroutines resume)       | in start order; a wait begun this frame ends
//                            |                           | at the earliest next frame
//   6 end of frame           | scene switch, OnDisable + | pending scene load, then deferred Destroy
//                            | OnDestroy                 |
//   7 render                 |                           | engine systems
//
//   SetActive(false)         | OnDisable                 | enabled components of the object and its active
//                            |                           | descendants; their routines stop
//   SetActive(true)          | (Awake), OnEnable         | as for becoming live; Start next frame if new
//   application paused       | OnApplicationPause        | every live component that overrides it
//
// Only components whose class overrides Update, FixedUpdate or OnApplicationPause are called for it:
// a component without them costs nothing per frame.

/// The per-frame hooks a component class overrides (opt-in: only those are called).
enum ComponentHook : std::uint8_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookPause = 4 };

/// Behaviour attached to a scene object. Derive, override the hooks you need, and add
/// STARVANE_COMPONENT(ClassName) to the class so copies keep their type.
class Component : public Object {
 public:
  ~Component() override;

  /// A copy of this component with its current field values (see STARVANE_COMPONENT).
  virtual Component* Clone() const = 0;
  /// The ComponentHook bits of this class (see STARVANE_COMPONENT).
  virtual std::uint8_t Hooks() const = 0;

  /// The object this component is attached to.
  GameObject* GetGameObject() const { return owner_; }
  /// The transform of the object.
  Transform& GetTransform() const;
  /// Whether the component itself is enabled.
  bool IsEnabled() const { return enabled_; }
  /// Enables or disables the component (OnEnable/OnDisable when its object is live).
  void SetEnabled(bool enabled);
  /// Whether the component is enabled and its object active in a live scene.
  bool IsActiveAndEnabled() const { return live_; }

  /// Starts a timed routine owned by this component; it runs to its first wait at once.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops one of this component's routines.
  void StopRoutine(RoutineHandle handle);
  /// Stops all of this component's routines.
  void StopAllRoutines();

  /// A component of type T on the same object.
  template <class T>
  T* GetComponent() const;

  // Lifecycle hooks (see the table above).
  /// Once, when the component first becomes live.
  virtual void Awake() {}
  /// Each time the component becomes live.
  virtual void OnEnable() {}
  /// Each time the component stops being live.
  virtual void OnDisable() {}
  /// Once, at the start of the first frame after it became live.
  virtual void Start() {}
  /// Each frame.
  virtual void Update() {}
  /// Each physics step.
  virtual void FixedUpdate() {}
  /// A trigger pair began to overlap.
  virtual void OnTriggerEnter(Collider&) {}
  /// A trigger pair still overlaps.
  virtual void OnTriggerStay(Collider&) {}
  /// A trigger pair stopped overlapping.
  virtual void OnTriggerExit(Collider&) {}
  /// Two solid colliders began to touch.
  virtual void OnCollisionEnter(const Collision&) {}
  /// The application was paused (sent to the background) or resumed.
  virtual void OnApplicationPause(bool) {}
  /// Before the component is freed, if it ever became live.
  virtual void OnDestroy() {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  friend class ObjectStore;
  friend class Copier;
  friend class RoutineScheduler;

  // Kept small: the per-frame pass walks thousands of components.
  GameObject* owner_ = nullptr;
  std::int32_t passIndex_[2] = {-1, -1};  // place in Lifecycle's Update and FixedUpdate lists, -1 when absent
  std::uint32_t routineHead_ = 0;
  bool enabled_ : 1 = true;
  bool awakened_ : 1 = false;
  bool started_ : 1 = false;
  bool live_ : 1 = false;
  bool startQueued_ : 1 = false;
};

/// Whether class T (or a base between it and Component) declares the hook `member`. decltype of a
/// member pointer names the class that declares it, so this is settled at compile time.
#define STARVANE_HOOK_DECLARED(Type, member, signature) \
  (!std::is_same_v<decltype(&Type::member), void(::starvane::Component::*) signature>)

/// Declares the copy of a component class and the hooks it overrides; put it in every concrete
/// component.
#define STARVANE_COMPONENT(Type)                                                                  \
 public:                                                                                          \
  ::starvane::Component* Clone() const override { return new Type(*this); }                       \
  std::uint8_t Hooks() const override {                                                           \
    return static_cast<std::uint8_t>(                                                             \
        (STARVANE_HOOK_DECLARED(Type, Update, ()) ? ::starvane::kHookUpdate : 0) |                \
        (STARVANE_HOOK_DECLARED(Type, FixedUpdate, ()) ? ::starvane::kHookFixedUpdate : 0) |      \
        (STARVANE_HOOK_DECLARED(Type, OnApplicationPause, (bool)) ? ::starvane::kHookPause : 0)); \
  }

}  // namespace starvane
