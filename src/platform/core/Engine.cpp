#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/StaticState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"

namespace starvane {

RoutineScheduler& CurrentScheduler() { return Engine::Get().Routines(); }

Engine::Engine(EngineConfig config) : config_(std::move(config)), rng_(config_.seed) {
  if (current_) {
    std::fprintf(stderr, "starvane: a second engine was created while one is running\n");
    std::abort();
  }
  current_ = this;
  StaticState::ResetAll();
  prefs_ = std::make_unique<PreferenceStore>(config_.dataDir);
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "Persistent";
  persistent_->live_ = true;
  templates_ = std::make_unique<Scene>();
  templates_->name_ = "Templates";
  active_ = std::make_unique<Scene>();
  active_->live_ = true;
  live_.reserve(1024);
  startQueue_.reserve(256);
  startScratch_.reserve(256);
  destroyQueue_.reserve(256);
  destroyComponentQueue_.reserve(32);
  delayedDestroys_.reserve(64);
  AddSystem(std::make_unique<PhysicsWorld>());
}

Engine::~Engine() {
  UnloadScene(active_.get());
  UnloadScene(persistent_.get());
  // Templates never became live: free them without hooks.
  while (!templates_->roots_.empty()) {
    GameObject* go = templates_->roots_.back();
    templates_->roots_.pop_back();
    FreeTree(go);
  }
  routines_.Clear();
  systems_.clear();
  for (GameObject* go : freeObjects_) delete go;
  freeObjects_.clear();
  StaticState::ResetAll();
  current_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::RunFrame(double realDeltaTime) {
  ++frame_;
  if (realDeltaTime < 0) realDeltaTime = 0;
  const double unscaled = std::min(realDeltaTime, config_.maxDeltaTime);
  unscaledDeltaTime_ = static_cast<float>(unscaled);
  const double scaled = unscaled * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  routines_.SetClock(time_, frame_);

  for (auto& s : systems_) s->BeginFrame(*this);
  StartPass();

  accumulator_ += scaled;
  constexpr double kEpsilon = 1e-9;  // 3 frames of 1/150 s are exactly one step
  while (accumulator_ + kEpsilon >= config_.fixedDeltaTime) {
    accumulator_ -= config_.fixedDeltaTime;
    ++physicsSteps_;
    inFixedStep_ = true;
    FixedPass();
    for (auto& s : systems_) s->PhysicsStep(*this, static_cast<float>(config_.fixedDeltaTime));
    inFixedStep_ = false;
  }
  if (accumulator_ < 0) accumulator_ = 0;

  UpdatePass();
  routines_.ResumeReady(time_, frame_);
  EndOfFrame();
  for (auto& s : systems_) s->EndFrame(*this);
  for (auto& s : systems_) s->Render(*this);
}

void Engine::StartPass() {
  if (startQueue_.empty()) return;
  // Only what was queued before this frame starts now; components made live during Start wait a frame.
  startScratch_.swap(startQueue_);
  for (Ref<Component>& r : startScratch_) {
    Component* c = r.Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->Start();
  }
  startScratch_.clear();
}

void Engine::FixedPass() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c && c->started_) c->FixedUpdate();
  }
}

void Engine::UpdatePass() {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c && c->started_) c->Update();
  }
}

void Engine::CompactLive() {
  if (!liveHoles_) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < live_.size(); ++r) {
    if (Component* c = live_[r]) {
      c->updateIndex_ = static_cast<std::int32_t>(w);
      live_[w++] = c;
    }
  }
  live_.resize(w);
  liveHoles_ = false;
}

void Engine::EndOfFrame() {
  if (!delayedDestroys_.empty()) {
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
      if (time_ + 1e-9 >= delayedDestroys_[i].at) {
        if (GameObject* go = delayedDestroys_[i].object.Get()) Destroy(go);
        delayedDestroys_[i] = delayedDestroys_.back();
        delayedDestroys_.pop_back();
      } else {
        ++i;
      }
    }
  }
  if (pendingLoad_) {
    PendingLoad& p = *pendingLoad_;
    const std::size_t total = p.setup.steps_.size();
    if (p.async) {
      // One unit of real preparation work per frame, so the progress follows it.
      if (p.nextStep < total) p.setup.steps_[p.nextStep++]();
      p.async->progress_ = total == 0 ? 0.9f : 0.9f * static_cast<float>(p.nextStep) / static_cast<float>(total);
      if (p.nextStep >= total && p.async->allowSceneActivation) SwitchScene();
    } else {
      while (p.nextStep < total) p.setup.steps_[p.nextStep++]();
      SwitchScene();
    }
  }
  // Destruction may queue more destruction (OnDestroy of one object destroying another).
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    for (std::size_t i = 0; i < destroyComponentQueue_.size(); ++i)
      if (Component* c = destroyComponentQueue_[i].Get()) DestroyComponentNow(c);
    destroyComponentQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
      if (GameObject* go = destroyQueue_[i].Get()) DestroyNow(go);
    destroyQueue_.clear();
  }
  CompactLive();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::EnableComponent(Component* c) {
  c->live_ = true;
  c->updateIndex_ = static_cast<std::int32_t>(live_.size());
  live_.push_back(c);
  ++liveCount_;
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
  }
  c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
  c->live_ = false;
  if (c->updateIndex_ >= 0 && static_cast<std::size_t>(c->updateIndex_) < live_.size() &&
      live_[static_cast<std::size_t>(c->updateIndex_)] == c) {
    live_[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
    liveHoles_ = true;
  }
  c->updateIndex_ = -1;
  --liveCount_;
  c->OnDisable();
}

void Engine::GoLive(GameObject* go) {
  // Index loop: hooks may add components to this object.
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    if (!go->IsActiveInHierarchy()) return;
    Component* c = go->components_[i];
    if (!c->awakened_) {
      c->awakened_ = true;
      c->Awake();
      if (!go->IsActiveInHierarchy()) return;
    }
    if (c->enabled_ && !c->live_) EnableComponent(c);
  }
}

void Engine::GoLiveTree(GameObject* go) {
  if (!go->activeSelf_) return;
  GoLive(go);
  Transform& t = go->transform_;
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    if (!go->IsActiveInHierarchy()) return;
    GoLiveTree(t.Child(i)->GetGameObject());
  }
}

void Engine::GoDormantTree(GameObject* go) {
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i];
    if (c->live_) DisableComponent(c);
    if (c->routineHead_) routines_.StopAll(c);
  }
  Transform& t = go->transform_;
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    GameObject* child = t.Child(i)->GetGameObject();
    if (child->activeSelf_) GoDormantTree(child);
  }
}

void Engine::OnObjectActivated(GameObject* go) { GoLiveTree(go); }

void Engine::OnObjectDeactivating(GameObject* go) { GoDormantTree(go); }

void Engine::OnComponentAttached(Component* c) {
  GameObject* go = c->owner_;
  if (!go->IsActiveInHierarchy()) return;
  c->awakened_ = true;
  c->Awake();
  if (c->enabled_ && !c->live_ && go->IsActiveInHierarchy()) EnableComponent(c);
}

void Engine::OnComponentEnabledChanged(Component* c) {
  if (!c->owner_->IsActiveInHierarchy()) return;
  if (c->enabled_ && !c->live_) {
    if (!c->awakened_) {
      c->awakened_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->live_) EnableComponent(c);
  } else if (!c->enabled_ && c->live_) {
    DisableComponent(c);
  }
}

void Engine::NotifyApplicationPause(bool paused) {
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = live_[i]) c->OnApplicationPause(paused);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::NewObject(Scene* scene) {
  GameObject* go;
  if (!freeObjects_.empty()) {
    go = freeObjects_.back();
    freeObjects_.pop_back();
    go->AcquireIdentity();
  } else {
    go = new GameObject();
  }
  go->scene_ = scene;
  go->serial_ = nextSerial_++;
  return go;
}

void Engine::AddRoot(GameObject* go) {
  if (!go->scene_) return;
  auto& roots = go->scene_->roots_;
  if (std::find(roots.begin(), roots.end(), go) == roots.end()) roots.push_back(go);
}

void Engine::RemoveRoot(GameObject* go) {
  if (!go->scene_) return;
  auto& roots = go->scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), go);
  if (it != roots.end()) roots.erase(it);
}

void Engine::SetSceneRecursive(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  for (std::size_t i = 0; i < go->transform_.ChildCount(); ++i)
    SetSceneRecursive(go->transform_.Child(i)->GetGameObject(), scene);
}

GameObject* Engine::CreateObject(std::string_view name, Transform* parent) {
  Scene* scene = parent ? parent->GetGameObject()->scene_ : (building_ ? building_ : active_.get());
  GameObject* go = NewObject(scene);
  go->SetName(name);
  if (parent) {
    go->transform_.parent_ = parent;
    parent->children_.push_back(&go->transform_);
    go->transform_.dirty_ = true;
  } else {
    scene->roots_.push_back(go);
  }
  // A new object has no components yet; nothing to bring to life.
  return go;
}

GameObject* Engine::CreateTemplate(std::string_view name, Transform* parent) {
  if (parent && parent->GetGameObject()->scene_ != templates_.get()) parent = nullptr;
  Scene* saved = building_;
  building_ = templates_.get();
  GameObject* go = CreateObject(name, parent);
  building_ = saved;
  return go;
}

void Engine::CollectPreOrder(const GameObject* go, std::vector<const GameObject*>& out) const {
  out.push_back(go);
  for (std::size_t i = 0; i < go->transform_.ChildCount(); ++i)
    CollectPreOrder(go->transform_.Child(i)->GetGameObject(), out);
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  const Transform& t = original->transform_;
  GameObject* copy = Instantiate(original, t.LocalPosition(), t.LocalRotation(), nullptr);
  if (!copy) return nullptr;
  if (parent) {
    copy->transform_.SetParent(parent, false);
    copy->transform_.SetLocalPosition(t.LocalPosition());
    copy->transform_.SetLocalRotation(t.LocalRotation());
  }
  return copy;
}

GameObject* Engine::Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  if (!original) return nullptr;
  copySources_.clear();
  copyTargets_.clear();
  copyReserved_.clear();
  copyContext_.entries.clear();
  CollectPreOrder(original, copySources_);

  Scene* scene = parent ? parent->GetGameObject()->scene_ : (building_ ? building_ : active_.get());
  for (const GameObject* src : copySources_) {
    GameObject* dst = NewObject(scene);
    copyTargets_.push_back(dst);
    copyContext_.entries.push_back({src->GetId(), dst->GetId()});
    for (const Component* c : src->components_) {
      const ObjectRegistry::Id id = ObjectRegistry::Reserve();
      copyReserved_.push_back(id);
      copyContext_.entries.push_back({c->GetId(), id});
    }
  }
  std::sort(copyContext_.entries.begin(), copyContext_.entries.end(),
            [](const CopyContext::Entry& a, const CopyContext::Entry& b) { return a.from.index < b.from.index; });

  copyContext_.Activate();
  std::size_t reserved = 0;
  for (std::size_t i = 0; i < copySources_.size(); ++i) {
    const GameObject* src = copySources_[i];
    GameObject* dst = copyTargets_[i];
    dst->name_ = src->name_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    dst->transform_.localPosition_ = src->transform_.localPosition_;
    dst->transform_.localRotation_ = src->transform_.localRotation_;
    dst->transform_.localScale_ = src->transform_.localScale_;
    dst->transform_.dirty_ = true;
    if (i > 0) {
      // The parent was copied earlier in pre-order.
      const GameObject* srcParent = src->transform_.parent_->GetGameObject();
      const auto at = std::find(copySources_.begin(), copySources_.end(), srcParent) - copySources_.begin();
      Transform* p = &copyTargets_[static_cast<std::size_t>(at)]->transform_;
      dst->transform_.parent_ = p;
      p->children_.push_back(&dst->transform_);
    }
    for (const Component* c : src->components_) {
      ObjectRegistry::AdoptNext(copyReserved_[reserved++]);
      Component* cc = c->Clone();
      if (typeid(*cc) != typeid(*c)) {
        std::fprintf(stderr, "starvane: component %s lacks STARVANE_COMPONENT\n", typeid(*c).name());
        std::abort();
      }
      cc->owner_ = dst;
      dst->components_.push_back(cc);
    }
  }
  CopyContext::Deactivate();

  GameObject* root = copyTargets_.front();
  if (parent) {
    root->transform_.parent_ = parent;
    parent->children_.push_back(&root->transform_);
  } else {
    scene->roots_.push_back(root);
  }
  root->transform_.dirty_ = true;
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  if (root->IsActiveInHierarchy()) GoLiveTree(root);
  return root;
}

void Engine::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(object), time_ + delay});
    return;
  }
  if (object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (component) destroyComponentQueue_.emplace_back(component);
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->owner_;
  if (c->live_) DisableComponent(c);
  routines_.StopAll(c);
  if (c->awakened_) c->OnDestroy();
  auto& comps = go->components_;
  auto it = std::find(comps.begin(), comps.end(), c);
  if (it != comps.end()) comps.erase(it);
  delete c;
}

void Engine::DestroyNow(GameObject* go) {
  if (go->IsActiveInHierarchy()) GoDormantTree(go);
  // OnDestroy for every component of the tree that ever became live.
  destroyScratch_.clear();
  CollectPreOrder(go, destroyScratch_);
  for (std::size_t i = 0; i < destroyScratch_.size(); ++i) {
    GameObject* o = const_cast<GameObject*>(destroyScratch_[i]);
    for (Component* c : o->components_) {
      routines_.StopAll(c);
      if (c->awakened_) {
        c->awakened_ = false;
        c->OnDestroy();
      }
    }
  }
  if (go->transform_.parent_) {
    auto& sib = go->transform_.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &go->transform_), sib.end());
    go->transform_.parent_ = nullptr;
  } else {
    RemoveRoot(go);
  }
  FreeTree(go);
}

void Engine::FreeTree(GameObject* go) {
  // Children first; they detach themselves from this object's list.
  while (!go->transform_.children_.empty()) {
    Transform* child = go->transform_.children_.back();
    go->transform_.children_.pop_back();
    child->parent_ = nullptr;
    FreeTree(child->GetGameObject());
  }
  for (Component* c : go->components_) {
    if (c->live_) {
      // Freed without hooks (template library, shutdown): keep the live list consistent.
      c->live_ = false;
      if (c->updateIndex_ >= 0) {
        live_[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
        liveHoles_ = true;
        --liveCount_;
      }
    }
    routines_.StopAll(c);
    delete c;
  }
  go->components_.clear();
  go->ReleaseIdentity();
  // Recycle, keeping the vectors' and the name's capacity.
  go->name_.clear();
  go->scene_ = nullptr;
  go->layer_ = 0;
  go->activeSelf_ = true;
  go->destroyRequested_ = false;
  go->poolKey_ = 0;
  go->pooledFree_ = false;
  go->transform_.parent_ = nullptr;
  go->transform_.localPosition_ = glm::vec3(0);
  go->transform_.localRotation_ = glm::quat(1, 0, 0, 0);
  go->transform_.localScale_ = glm::vec3(1);
  go->transform_.dirty_ = true;
  freeObjects_.push_back(go);
}

void Engine::KeepAlive(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->transform_.parent_) root = root->transform_.parent_->GetGameObject();
  if (root->scene_ == persistent_.get() || root->scene_ == templates_.get()) return;
  const bool wasLive = root->IsActiveInHierarchy();
  RemoveRoot(root);
  SetSceneRecursive(root, persistent_.get());
  persistent_->roots_.push_back(root);
  if (!wasLive && root->IsActiveInHierarchy()) GoLiveTree(root);
}

// ---------------------------------------------------------------------------------------------
// Pool

GameObject* Engine::Spawn(const GameObject* original, const glm::vec3& position, const glm::quat& rotation) {
  if (!original) return nullptr;
  const ObjectRegistry::Id id = original->GetId();
  const std::uint64_t key = (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
  // Only handing a copy back creates a pool entry: a copy of a copy must not add one per spawn.
  auto found = pool_.find(key);
  while (found != pool_.end() && !found->second.empty()) {
    auto& free = found->second;
    GameObject* go = free.back().Get();
    free.pop_back();
    if (!go || go->destroyRequested_) continue;
    go->pooledFree_ = false;
    if (go->transform_.parent_) go->transform_.SetParent(nullptr, true);
    go->transform_.SetPosition(position);
    go->transform_.SetRotation(rotation);
    go->SetActive(true);
    return go;
  }
  GameObject* go = Instantiate(original, position, rotation, nullptr);
  go->poolKey_ = key;
  // The pool always hands out an active copy, even of an inactive scene object.
  if (!go->IsActiveSelf()) go->SetActive(true);
  return go;
}

void Engine::Unspawn(GameObject* object) {
  if (!object) return;
  if (object->poolKey_ == 0) {
    Destroy(object);
    return;
  }
  if (object->pooledFree_) return;
  object->SetActive(false);
  object->pooledFree_ = true;
  pool_[object->poolKey_].emplace_back(object);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(std::string name, int buildIndex, SceneDescription describe) {
  for (auto& r : registry_) {
    if (r.name == name) {
      r.buildIndex = buildIndex;
      r.describe = std::move(describe);
      return;
    }
  }
  registry_.push_back({std::move(name), buildIndex, std::move(describe)});
}

bool Engine::HasScene(std::string_view name) const { return FindScene(name) != nullptr; }

const Engine::Registered* Engine::FindScene(std::string_view name) const {
  for (const auto& r : registry_)
    if (r.name == name) return &r;
  return nullptr;
}

const Engine::Registered* Engine::FindScene(int buildIndex) const {
  for (const auto& r : registry_)
    if (r.buildIndex == buildIndex) return &r;
  return nullptr;
}

bool Engine::BeginLoad(const Registered* r, std::shared_ptr<AsyncLoad> async) {
  if (!r) {
    Log::Write("unknown scene requested");
    return false;
  }
  // A newer request replaces one that has not switched yet.
  pendingLoad_ = std::make_unique<PendingLoad>();
  pendingLoad_->scene = r;
  pendingLoad_->async = std::move(async);
  if (r->describe) r->describe(pendingLoad_->setup);
  return true;
}

bool Engine::LoadScene(std::string_view name) { return BeginLoad(FindScene(name), nullptr); }
bool Engine::LoadScene(int buildIndex) { return BeginLoad(FindScene(buildIndex), nullptr); }

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  return BeginLoad(FindScene(name), op) ? op : nullptr;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  return BeginLoad(FindScene(buildIndex), op) ? op : nullptr;
}

void Engine::UnloadScene(Scene* scene) {
  for (auto& s : systems_) s->SceneUnloading(*this, *scene);
  // Objects go in creation order; each goes with its tree.
  while (!scene->roots_.empty()) {
    GameObject* go = scene->roots_.front();
    go->destroyRequested_ = true;
    DestroyNow(go);
  }
}

void Engine::SwitchScene() {
  std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
  UnloadScene(active_.get());
  for (auto& [key, list] : pool_) list.clear();
  auto scene = std::make_unique<Scene>();
  scene->name_ = load->scene->name;
  scene->buildIndex_ = load->scene->buildIndex;
  active_ = std::move(scene);
  building_ = active_.get();
  if (load->setup.populate_) load->setup.populate_();
  building_ = nullptr;
  active_->live_ = true;
  std::vector<GameObject*> roots = active_->roots_;
  std::sort(roots.begin(), roots.end(),
            [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (GameObject* go = r.Get(); go && go->scene_ == active_.get() && !go->transform_.parent_) GoLiveTree(go);
  if (load->async) {
    load->async->progress_ = 1.0f;
    load->async->done_ = true;
  }
}

}  // namespace starvane
