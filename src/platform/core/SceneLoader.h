#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace starvane {

class Engine;
class Lifecycle;
class ObjectPool;
class ObjectStore;

/// The registered scenes and the three loaded ones: the active scene, the persistent scene (objects
/// kept alive across loads, never unloaded) and the template library (never live). A load replaces
/// the active scene at the end of a frame; an asynchronous one first runs its units of preparation
/// work one per frame, reporting progress, and waits at 0.9 while its activation is held.
class SceneLoader {
 public:
  SceneLoader(Engine& engine, ObjectStore& store, Lifecycle& lifecycle, ObjectPool& pool);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  /// Registers (or replaces) a scene by name and build index.
  void Register(std::string name, int buildIndex, SceneDescription describe);
  /// Whether a scene of that name is registered.
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  /// Starts loading a scene by name; false (logged) when unknown. A newer load replaces a pending one.
  bool Load(std::string_view name, std::shared_ptr<AsyncLoad> async);
  /// Starts loading a scene by build index.
  bool Load(int buildIndex, std::shared_ptr<AsyncLoad> async);
  /// End of frame: one unit of preparation of a pending asynchronous load (all of a plain one), and
  /// the switch when the work is done and activation is allowed.
  void Advance();
  /// Moves a root object (or the root of its tree) to the persistent scene.
  void KeepAlive(GameObject* object);
  /// Unloads the active and persistent scenes and frees the template library, without a switch.
  void Shutdown();

  /// Changes in every frame that prepares or switches a scene (such a frame is slow by nature).
  std::uint64_t LoadWork() const { return loadWork_; }
  /// The scene new objects go to: the one being populated, else the active scene.
  Scene* Target() { return building_ ? building_ : active_.get(); }
  /// Runs `build` with the template library as the target scene.
  template <class F>
  auto InTemplateLibrary(F&& build) {
    Scene* saved = building_;
    building_ = templates_.get();
    auto result = build();
    building_ = saved;
    return result;
  }
  /// The active scene.
  Scene& Active() { return *active_; }
  /// The persistent scene.
  Scene& Persistent() { return *persistent_; }
  /// The template library.
  Scene& Templates() { return *templates_; }
  /// The active and the persistent scene, in that order (where live objects are searched).
  const Scene* LiveScene(int i) const { return i == 0 ? active_.get() : persistent_.get(); }

  /// Progress of a load after `done` of `total` units of preparation: 0.9 exactly once all are
  /// done (callers compare it with 0.9), below it until then.
  static float PreparationProgress(std::size_t done, std::size_t total);

 private:
  struct Registered {
    std::string name;
    int buildIndex;
    SceneDescription describe;
  };
  struct PendingLoad {
    const Registered* scene = nullptr;
    SceneSetup setup;
    std::size_t nextStep = 0;
    std::shared_ptr<AsyncLoad> async;
  };

  const Registered* Find(std::string_view name) const;
  const Registered* Find(int buildIndex) const;
  bool Begin(const Registered* r, std::shared_ptr<AsyncLoad> async);
  void Switch();
  void Unload(Scene* scene);

  Engine& engine_;
  ObjectStore& store_;
  Lifecycle& lifecycle_;
  ObjectPool& pool_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  std::unique_ptr<Scene> active_;
  Scene* building_ = nullptr;
  std::vector<Registered> registry_;
  std::unique_ptr<PendingLoad> pending_;
  std::uint64_t loadWork_ = 0;
};

}  // namespace starvane
