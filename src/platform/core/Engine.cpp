/*
 * Drives one running game: each frame turns real time into capped, scaled game time, then runs
 * input, Start, physics steps, Update, routines, end-of-frame cleanup and rendering in that order.
 * The constructor makes the engine current and resets class-wide state, and the destructor undoes
 * this. The object, pool and scene calls are thin: they choose a scene or supply the game clock,
 * then hand over to the store, copier, pool or scene loader.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/StaticState.h"
#include "platform/services/Preferences.h"

namespace starvane {

// Needs a live engine, since Get dereferences the current pointer unchecked.
RoutineScheduler& CurrentScheduler() { return Engine::Get().Routines(); }

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      rng_(config_.seed),
      lifecycle_(routines_),
      store_(lifecycle_, routines_),
      copier_(store_, lifecycle_),
      pool_(copier_, store_),
      scenes_(*this, store_, lifecycle_, pool_) {
  if (current_) {
    std::fprintf(stderr, "starvane: a second engine was created while one is running\n");
    std::abort();
  }
  current_ = this;
  StaticState::ResetAll();
  prefs_ = std::make_unique<PreferenceStore>(config_.dataDir);
}

Engine::~Engine() {
  scenes_.Shutdown();
  routines_.Clear();
  systems_.clear();
  StaticState::ResetAll();
  // Cleared last, so scene shutdown and the system destructors can still reach this engine through
  // Get().
  current_ = nullptr;
}

// One frame, in the order of the table in Component.h.
void Engine::RunFrame(double realDeltaTime) {
  ++frame_;
  if (realDeltaTime < 0) realDeltaTime = 0;
  // With the default cap of 1/3 s, a 2 s stall advances the game by only 1/3 s.
  const double unscaled = std::min(realDeltaTime, config_.maxDeltaTime);
  unscaledDeltaTime_ = static_cast<float>(unscaled);
  const double scaled = unscaled * timeScale_ * speedFactor_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  routines_.SetClock(time_, frame_);

  for (auto& s : systems_) s->BeginFrame(*this);
  lifecycle_.StartPass();
  FixedSteps(scaled);
  lifecycle_.UpdatePass();
  routines_.ResumeReady(time_, frame_);
  EndOfFrame();
  for (auto& s : systems_) s->EndFrame(*this);
  for (auto& s : systems_) s->Render(*this);
}

void Engine::FixedSteps(double scaled) {
  accumulator_ += scaled;
  constexpr double kEpsilon = 1e-9;  // 3 frames of 1/150 s are exactly one step
  // Time left over carries into the next frame: at a step of 0.02, a 0.05 s frame runs two steps
  // and keeps 0.01. The tolerance can push the remainder slightly below zero, which is reset after
  // the loop.
  while (accumulator_ + kEpsilon >= config_.fixedDeltaTime) {
    accumulator_ -= config_.fixedDeltaTime;
    ++physicsSteps_;
    // While set, DeltaTime() returns the fixed step to hooks and systems instead of the frame
    // time.
    inFixedStep_ = true;
    lifecycle_.FixedPass();
    for (auto& s : systems_) s->PhysicsStep(*this, static_cast<float>(config_.fixedDeltaTime));
    inFixedStep_ = false;
  }
  if (accumulator_ < 0) accumulator_ = 0;
}

void Engine::EndOfFrame() {
  // Delayed destructions that are due join the queue before the flush, so they happen this frame.
  // Compacting comes last because destroyed components leave holes in the pass lists.
  store_.QueueDue(time_);
  scenes_.Advance();
  store_.Flush();
  lifecycle_.Compact();
}

void Engine::NotifySceneUnloading(Scene& scene) {
  for (auto& s : systems_) s->SceneUnloading(*this, scene);
}

GameObject* Engine::CreateObject(std::string_view name, Transform* parent) {
  Scene* scene = parent ? parent->GetGameObject()->GetScene() : scenes_.Target();
  return store_.Create(name, scene, parent);
}

GameObject* Engine::CreateTemplate(std::string_view name, Transform* parent) {
  // A parent outside the template library is dropped and the template becomes a root, so no
  // template hangs in another scene's tree.
  if (parent && parent->GetGameObject()->GetScene() != &scenes_.Templates()) parent = nullptr;
  return store_.Create(name, &scenes_.Templates(), parent);
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  const Transform& t = original->GetTransform();
  // The copy is first made as a root, with the original's local pose as its world pose. If it goes
  // live at once, its first hooks run before it has its parent. The local pose is written again
  // after attaching.
  GameObject* copy = Instantiate(original, t.LocalPosition(), t.LocalRotation(), nullptr);
  if (!copy) return nullptr;
  if (parent) {
    copy->GetTransform().SetParent(parent, false);
    copy->GetTransform().SetLocalPosition(t.LocalPosition());
    copy->GetTransform().SetLocalRotation(t.LocalRotation());
  }
  return copy;
}

GameObject* Engine::Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  Scene* scene = parent ? parent->GetGameObject()->GetScene() : scenes_.Target();
  return copier_.Copy(original, scene, position, rotation, parent);
}

// The delay counts from game time, so it stands still while the time scale is 0.
void Engine::Destroy(GameObject* object, float delay) { store_.Destroy(object, delay, time_); }

void Engine::Destroy(Component* component) { store_.Destroy(component); }

void Engine::KeepAlive(GameObject* object) { scenes_.KeepAlive(object); }

GameObject* Engine::Spawn(const GameObject* original, const glm::vec3& position, const glm::quat& rotation) {
  return pool_.Spawn(original, scenes_.Target(), position, rotation);
}

void Engine::Unspawn(GameObject* object) { pool_.Unspawn(object, time_); }

void Engine::RegisterScene(std::string name, int buildIndex, SceneDescription describe) {
  scenes_.Register(std::move(name), buildIndex, std::move(describe));
}

bool Engine::LoadScene(std::string_view name) { return scenes_.Load(name, nullptr); }
bool Engine::LoadScene(int buildIndex) { return scenes_.Load(buildIndex, nullptr); }

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(std::string_view name) {
  // Created before the outcome is known, and discarded when the loader rejects the scene.
  auto op = std::make_shared<AsyncLoad>();
  return scenes_.Load(name, op) ? op : nullptr;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  return scenes_.Load(buildIndex, op) ? op : nullptr;
}

}  // namespace starvane
