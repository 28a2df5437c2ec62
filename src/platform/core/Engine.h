#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Cast.h"
#include "platform/core/Component.h"
#include "platform/core/Copier.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/ObjectStore.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

namespace starvane {

class Engine;
class PreferenceStore;

/// A service that takes part in the frame (input, physics, audio, rendering).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame start: poll input.
  virtual void BeginFrame(Engine&) {}
  /// After the physics-step hooks of one fixed step: collision detection and callbacks.
  virtual void PhysicsStep(Engine&, float) {}
  /// After routines, scene switch and destruction.
  virtual void EndFrame(Engine&) {}
  /// Last step of the frame.
  virtual void Render(Engine&) {}
  /// The active scene is about to be unloaded.
  virtual void SceneUnloading(Engine&, Scene&) {}
};

/// Settings of one engine.
struct EngineConfig {
  double fixedDeltaTime = 0.02;     ///< physics step in game seconds
  double maxDeltaTime = 1.0 / 3.0;  ///< cap on one frame's time, so a stall does not explode the simulation
  int targetFrameRate = 60;         ///< pacing of the desktop loop
  std::uint64_t seed = 0;           ///< random seed
  std::string dataDir;              ///< persistent data directory; empty keeps preferences in memory
};

/// One running game: the frame loop and its clock, and the facade over the engine's parts:
/// Lifecycle (live components and the passes), ObjectStore (creation, deferred destruction,
/// recycling), Copier (deep copies), ObjectPool and SceneLoader. The host adds the services that
/// take part in the frame (input, physics, UI, audio, rendering) with AddSystem. Exactly one engine
/// is current at a time; class-wide game state resets when one starts.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine.
  static Engine& Get() { return *current_; }
  /// Whether an engine exists.
  static bool Exists() { return current_ != nullptr; }

  // The frame.
  /// Runs one frame of `realDeltaTime` seconds (before capping and time scale).
  void RunFrame(double realDeltaTime);
  /// Game time in seconds since start (stops while the time scale is 0).
  double Time() const { return time_; }
  /// Scaled frame time; the fixed step inside physics steps.
  float DeltaTime() const { return inFixedStep_ ? static_cast<float>(config_.fixedDeltaTime) : deltaTime_; }
  /// Frame time before scaling (capped).
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// The physics step.
  float FixedDeltaTime() const { return static_cast<float>(config_.fixedDeltaTime); }
  /// The time scale (1 in play, 0 paused).
  float TimeScale() const { return timeScale_; }
  /// Sets the time scale (negative values count as 0).
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  /// A factor on every frame's time beside the time scale, which the game sets and resets freely:
  /// an assist that runs the whole game slower (1 is normal speed).
  float SpeedFactor() const { return speedFactor_; }
  void SetSpeedFactor(float f) { speedFactor_ = f > 0 ? f : 1; }
  /// Frames run so far.
  std::uint64_t FrameCount() const { return frame_; }
  /// Physics steps run so far.
  std::uint64_t PhysicsStepCount() const { return physicsSteps_; }
  /// Target frame rate of the desktop loop.
  int TargetFrameRate() const { return config_.targetFrameRate; }
  /// Sets the target frame rate.
  void SetTargetFrameRate(int fps) { config_.targetFrameRate = fps; }
  /// The engine's settings.
  const EngineConfig& Config() const { return config_; }

  // Objects.
  /// Creates an empty object in the scene being built, else the active scene (under `parent` if given).
  GameObject* CreateObject(std::string_view name, Transform* parent = nullptr);
  /// Creates an object in the template library, which is never live; copies are made from it.
  GameObject* CreateTemplate(std::string_view name, Transform* parent = nullptr);
  /// Deep copy of `original` and its children at a world pose, under `parent` if given.
  GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  /// Deep copy keeping the original's local pose, under `parent` if given.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  /// Destroys an object and its children at the end of the frame (or `delay` game seconds later).
  void Destroy(GameObject* object, float delay = 0);
  /// Destroys one component at the end of the frame.
  void Destroy(Component* component);
  /// Moves a root object (or the root of its tree) to the persistent scene, never unloaded.
  void KeepAlive(GameObject* object);
  /// First live component of type T (any object when includeInactive).
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  /// All live components of type T.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  // Scenes.
  /// Registers a scene by name and build index.
  void RegisterScene(std::string name, int buildIndex, SceneDescription describe);
  /// Replaces the active scene at the end of the frame; false when the scene is unknown.
  bool LoadScene(std::string_view name);
  /// Replaces the active scene by build index.
  bool LoadScene(int buildIndex);
  /// Prepares a scene over the following frames; null when unknown.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  /// Asynchronous load by build index.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  /// The active scene.
  Scene& ActiveScene() { return scenes_.Active(); }
  /// Changes in every frame that prepared or switched a scene.
  std::uint64_t SceneLoadWork() const { return scenes_.LoadWork(); }
  /// The scene of objects kept alive across loads.
  Scene& PersistentScene() { return scenes_.Persistent(); }
  /// The template library.
  Scene& TemplateLibrary() { return scenes_.Templates(); }
  /// Whether a scene of that name is registered.
  bool HasScene(std::string_view name) const { return scenes_.Has(name); }

  // Services.
  /// The routine scheduler.
  RoutineScheduler& Routines() { return routines_; }
  /// The random generator.
  RandomGenerator& Rng() { return rng_; }
  /// The preference store.
  PreferenceStore& Prefs() { return *prefs_; }
  /// Adds a frame system; the engine owns it. Systems run in the order they were added.
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    return raw;
  }
  /// The first system of type T, or nullptr.
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (T* t = FastCast<T>(s.get())) return t;
    return nullptr;
  }
  /// Tells every live component that the application was paused or resumed.
  void NotifyApplicationPause(bool paused) { lifecycle_.PausePass(paused); }

  // Object pool.
  /// An active copy of `original`, reused from the pool when one was handed back.
  GameObject* Spawn(const GameObject* original, const glm::vec3& position, const glm::quat& rotation);
  /// Deactivates and keeps a pooled copy; destroys an object that the pool did not hand out.
  void Unspawn(GameObject* object);

  /// Number of live components (diagnostics).
  std::size_t LiveComponentCount() const { return lifecycle_.LiveCount(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneLoader;

  // Entry points of GameObject and Component.
  void OnObjectActivated(GameObject* go) { lifecycle_.GoLiveTree(go); }
  void OnObjectDeactivating(GameObject* go) { lifecycle_.GoDormantTree(go); }
  void GoDormantTree(GameObject* go) { lifecycle_.GoDormantTree(go); }
  void OnComponentAttached(Component* c) { lifecycle_.OnComponentAttached(c); }
  void OnComponentEnabledChanged(Component* c) { lifecycle_.OnComponentEnabledChanged(c); }
  static void AddRoot(GameObject* go) { ObjectStore::AddRoot(go); }
  static void RemoveRoot(GameObject* go) { ObjectStore::RemoveRoot(go); }
  static void SetSceneRecursive(GameObject* go, Scene* scene) { ObjectStore::SetSceneRecursive(go, scene); }
  void NotifySceneUnloading(Scene& scene);

  void FixedSteps(double scaled);
  void EndOfFrame();

  template <class T>
  static T* FindIn(const GameObject* go, bool includeInactive);
  template <class T>
  static void FindAllIn(const GameObject* go, std::vector<T*>& out, bool includeInactive);

  static inline Engine* current_ = nullptr;

  EngineConfig config_;
  RoutineScheduler routines_;
  RandomGenerator rng_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;

  double time_ = 0;
  double accumulator_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float speedFactor_ = 1;
  std::uint64_t frame_ = 0;
  std::uint64_t physicsSteps_ = 0;
  bool inFixedStep_ = false;

  // The parts, in dependency order (each refers only to those above it).
  Lifecycle lifecycle_;
  ObjectStore store_;
  Copier copier_;
  ObjectPool pool_;
  SceneLoader scenes_;
};

template <class T>
T* Engine::FindIn(const GameObject* go, bool includeInactive) {
  if (!includeInactive && !go->IsActiveSelf()) return nullptr;
  for (Component* c : go->Components()) {
    if (!includeInactive && !c->IsActiveAndEnabled()) continue;
    if (T* t = FastCast<T>(c)) return t;
  }
  const Transform& tr = go->GetTransform();
  for (std::size_t i = 0; i < tr.ChildCount(); ++i)
    if (T* t = FindIn<T>(tr.Child(i)->GetGameObject(), includeInactive)) return t;
  return nullptr;
}

template <class T>
void Engine::FindAllIn(const GameObject* go, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !go->IsActiveSelf()) return;
  for (Component* c : go->Components()) {
    if (!includeInactive && !c->IsActiveAndEnabled()) continue;
    if (T* t = FastCast<T>(c)) out.push_back(t);
  }
  const Transform& tr = go->GetTransform();
  for (std::size_t i = 0; i < tr.ChildCount(); ++i) FindAllIn<T>(tr.Child(i)->GetGameObject(), out, includeInactive);
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (int i = 0; i < 2; ++i)
    for (const GameObject* root : scenes_.LiveScene(i)->Roots())
      if (T* t = FindIn<T>(root, includeInactive)) return t;
  return nullptr;
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (int i = 0; i < 2; ++i)
    for (const GameObject* root : scenes_.LiveScene(i)->Roots()) FindAllIn<T>(root, out, includeInactive);
}

/// Class-wide access to the current engine's clock.
struct Time {
  /// Game time in seconds.
  static double Now() { return Engine::Get().Time(); }
  /// Scaled frame time (the fixed step inside physics steps).
  static float DeltaTime() { return Engine::Get().DeltaTime(); }
  /// The physics step.
  static float FixedDeltaTime() { return Engine::Get().FixedDeltaTime(); }
  /// The time scale.
  static float TimeScale() { return Engine::Get().TimeScale(); }
  /// Sets the time scale.
  static void SetTimeScale(float s) { Engine::Get().SetTimeScale(s); }
  /// Frames run so far.
  static std::uint64_t FrameCount() { return Engine::Get().FrameCount(); }
};

/// The object pool as the game calls it.
struct ObjectPoolManager {
  /// An active copy of `original` at a pose, reused when possible.
  static GameObject* Spawn(const GameObject* original, const glm::vec3& position, const glm::quat& rotation) {
    return Engine::Get().Spawn(original, position, rotation);
  }
  /// Hands a copy back (or destroys a foreign object).
  static void Unspawn(GameObject* object) { Engine::Get().Unspawn(object); }
};

}  // namespace starvane
