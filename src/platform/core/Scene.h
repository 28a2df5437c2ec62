#pragma once
#include <functional>
#include <string>
#include <vector>

namespace starvane {

class GameObject;

/// A loaded scene: a named set of root objects. Only live scenes run their components; the
/// template library is a scene that is never live.
class Scene {
 public:
  /// The registered name.
  const std::string& Name() const { return name_; }
  /// The build index, -1 for the persistent scene and the template library.
  int BuildIndex() const { return buildIndex_; }
  /// Whether the scene's objects run.
  bool IsLive() const { return live_; }
  /// Root objects in creation order.
  const std::vector<GameObject*>& Roots() const { return roots_; }

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class ObjectStore;
  friend class Copier;
  friend class GameObject;
  std::string name_;
  int buildIndex_ = -1;
  bool live_ = false;
  std::vector<GameObject*> roots_;
};

/// What a scene's builder declares: units of preparation work (templates, meshes, sounds), which an
/// asynchronous load runs one per frame and counts for its progress, and the code that creates the
/// scene's objects once the switch happens.
class SceneSetup {
 public:
  /// Adds one unit of preparation work.
  void Prepare(std::function<void()> work) { steps_.push_back(std::move(work)); }
  /// Sets the code that creates the scene's objects.
  void Populate(std::function<void()> build) { populate_ = std::move(build); }

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class ObjectStore;
  std::vector<std::function<void()>> steps_;
  std::function<void()> populate_;
};

/// Declares a scene (see SceneSetup).
using SceneDescription = std::function<void(SceneSetup&)>;

/// Progress of an asynchronous scene load.
class AsyncLoad {
 public:
  /// Preparation done, 0 to 0.9 until the switch, 1 once the new scene is live.
  float Progress() const { return progress_; }
  /// Whether the new scene is live.
  bool IsDone() const { return done_; }
  /// While false, the load prepares everything and then waits at 0.9.
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class ObjectStore;
  float progress_ = 0;
  bool done_ = false;
};

}  // namespace starvane
