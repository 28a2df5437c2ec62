/*
 * Keeps a registry of scenes and replaces the active scene in two stages. Load only finds the
 * entry and lets its description fill a pending request; Advance later runs the preparation units
 * and calls Switch, which unloads the old scene, builds the new one and brings its roots to life.
 * Switch leaves two other scenes alone: the live one that KeepAlive moves trees into, and the one
 * holding templates.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/ObjectStore.h"
#include "platform/services/Log.h"

namespace starvane {

namespace {
constexpr float kPrepared = 0.9f;
}  // namespace

SceneLoader::SceneLoader(Engine& engine, ObjectStore& store, Lifecycle& lifecycle, ObjectPool& pool)
    : engine_(engine), store_(store), lifecycle_(lifecycle), pool_(pool) {
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "Persistent";
  persistent_->live_ = true;
  templates_ = std::make_unique<Scene>();
  templates_->name_ = "Templates";
  // An empty live scene stands in until the first load, so Switch always has one to unload.
  active_ = std::make_unique<Scene>();
  active_->live_ = true;
}

SceneLoader::~SceneLoader() = default;

float SceneLoader::PreparationProgress(std::size_t done, std::size_t total) {
  // Exactly 0.9 once the last unit is done (0.9f * n / n is not 0.9f for every n), and below it
  // until then, so that a hold released at 0.9 never lets unfinished work switch.
  if (done >= total) return kPrepared;
  // With 3 units this gives about 0.3, then 0.6; the third returns 0.9 above, as does a total of
  // 0, which keeps zero out of this division.
  const float p = kPrepared * static_cast<float>(done) / static_cast<float>(total);
  return p < kPrepared ? p : std::nextafter(kPrepared, 0.0f);
}

void SceneLoader::Register(std::string name, int buildIndex, SceneDescription describe) {
  for (auto& r : registry_) {
    if (r.name == name) {
      r.buildIndex = buildIndex;
      r.describe = std::move(describe);
      return;
    }
  }
  registry_.push_back({std::move(name), buildIndex, std::move(describe)});
}

const SceneLoader::Registered* SceneLoader::Find(std::string_view name) const {
  for (const auto& r : registry_)
    if (r.name == name) return &r;
  return nullptr;
}

const SceneLoader::Registered* SceneLoader::Find(int buildIndex) const {
  for (const auto& r : registry_)
    if (r.buildIndex == buildIndex) return &r;
  return nullptr;
}

bool SceneLoader::Load(std::string_view name, std::shared_ptr<AsyncLoad> async) {
  return Begin(Find(name), std::move(async));
}

bool SceneLoader::Load(int buildIndex, std::shared_ptr<AsyncLoad> async) {
  return Begin(Find(buildIndex), std::move(async));
}

bool SceneLoader::Begin(const Registered* r, std::shared_ptr<AsyncLoad> async) {
  if (!r) {
    Log::Write("unknown scene requested");
    return false;
  }
  // A newer request replaces one that has not switched yet.
  pending_ = std::make_unique<PendingLoad>();
  pending_->scene = r;
  pending_->async = std::move(async);
  if (r->describe) r->describe(pending_->setup);
  return true;
}

void SceneLoader::Advance() {
  if (!pending_) return;
  PendingLoad& p = *pending_;
  const std::size_t total = p.setup.steps_.size();
  if (p.async) {
    // One unit of real preparation work per frame, so the progress follows it.
    if (p.nextStep < total) {
      p.setup.steps_[p.nextStep++]();
      ++loadWork_;
    }
    p.async->progress_ = PreparationProgress(p.nextStep, total);
    // The call that runs the last unit can also switch. While activation is held back, later calls
    // run no unit and only repeat this test.
    if (p.nextStep >= total && p.async->allowSceneActivation) {
      ++loadWork_;
      Switch();
    }
  } else {
    while (p.nextStep < total) p.setup.steps_[p.nextStep++]();
    ++loadWork_;
    Switch();
  }
}

void SceneLoader::Unload(Scene* scene) {
  engine_.NotifySceneUnloading(*scene);
  // Objects go in creation order; each goes with its tree.
  store_.DestroyScene(scene);
}

void SceneLoader::Switch() {
  GameObject::StructureChanged();
  // Taken out of pending_ first, so that a Load made by a destruction hook or by populate_ queues
  // a new request instead of destroying the one in use.
  std::unique_ptr<PendingLoad> load = std::move(pending_);
  Unload(active_.get());
  pool_.Clear();
  auto scene = std::make_unique<Scene>();
  scene->name_ = load->scene->name;
  scene->buildIndex_ = load->scene->buildIndex;
  active_ = std::move(scene);
  building_ = active_.get();
  if (load->setup.populate_) load->setup.populate_();
  building_ = nullptr;
  active_->live_ = true;
  // A sorted copy, since hooks may change roots_ and AddRoot appends whatever the serial: serials
  // 6, 7, 5 go live as 5, 6, 7.
  std::vector<GameObject*> roots = active_->roots_;
  std::sort(roots.begin(), roots.end(),
            [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  // Refs read as empty for a root that an earlier root's hook destroyed, so the loop skips it.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (GameObject* go = r.Get(); go && go->scene_ == active_.get() && !go->transform_.parent_)
      lifecycle_.GoLiveTree(go);
  if (load->async) {
    load->async->progress_ = 1.0f;
    load->async->done_ = true;
  }
}

void SceneLoader::KeepAlive(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->transform_.parent_) root = root->transform_.parent_->GetGameObject();
  if (root->scene_ == persistent_.get() || root->scene_ == templates_.get()) return;
  // Compared again after the move: a tree taken from a scene still being built can become live by
  // joining the persistent one, and the loop in Switch won't reach it.
  const bool wasLive = root->IsActiveInHierarchy();
  GameObject::StructureChanged();
  // Must come before the scene change, because RemoveRoot searches the root list of the object's
  // current scene.
  ObjectStore::RemoveRoot(root);
  ObjectStore::SetSceneRecursive(root, persistent_.get());
  persistent_->roots_.push_back(root);
  if (!wasLive && root->IsActiveInHierarchy()) lifecycle_.GoLiveTree(root);
}

void SceneLoader::Shutdown() {
  pending_.reset();
  Unload(active_.get());
  Unload(persistent_.get());
  // Templates never became live: free them without hooks.
  while (!templates_->roots_.empty()) {
    GameObject* go = templates_->roots_.back();
    // FreeTree doesn't touch the scene's root list, so without this pop the loop would meet the
    // same freed root again.
    templates_->roots_.pop_back();
    store_.FreeTree(go);
  }
}

}  // namespace starvane
