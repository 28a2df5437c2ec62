/*
 * Tracks which components are live and calls their hooks. Going live wakes a component once,
 * enters it in the lists its hook bits select, queues its Start and calls OnEnable; leaving blanks
 * its list slots, which Compact closes later. Hooks may change the hierarchy and these lists while
 * they are being walked, so passes go by index and activation checks its conditions again after a
 * hook. Compact moves entries and shrinks the lists, so it must not run inside a pass.
 */
#include "platform/core/Lifecycle.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace starvane {

namespace {
// Indexed by Pass, so the entries must stay in the order of that enum.
constexpr std::uint8_t kPassHook[3] = {kHookUpdate, kHookFixedUpdate, kHookPause};
}  // namespace

Lifecycle::Lifecycle(RoutineScheduler& routines) : routines_(routines) {
  for (List& l : passes_) l.items.reserve(1024);
  startQueue_.reserve(256);
  startScratch_.reserve(256);
}

void Lifecycle::StartPass() {
  if (startQueue_.empty()) return;
  // Only what was queued before this frame starts now; components made live during Start wait a frame.
  startScratch_.swap(startQueue_);
  for (Ref<Component>& r : startScratch_) {
    Component* c = r.Get();
    if (!c) continue;
    // Cleared even when Start is skipped, so a component that went dormant before its Start is
    // queued again the next time it is enabled.
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    // Set before the hook, so a Start that disables and re-enables its own component does not
    // queue a second one.
    c->started_ = true;
    c->Start();
  }
  startScratch_.clear();
}

// Index loops over the size at entry: components made live during the pass wait for the next one.
void Lifecycle::FixedPass() {
  const std::vector<Component*>& items = passes_[kFixedPass].items;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    // A component is listed as soon as it goes live, but gets no FixedUpdate until StartPass has
    // marked it started.
    if (c && c->started_) c->FixedUpdate();
  }
}

void Lifecycle::UpdatePass() {
  const std::vector<Component*>& items = passes_[kUpdatePass].items;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    if (c && c->started_) c->Update();
  }
}

void Lifecycle::PausePass(bool paused) {
  const std::vector<Component*>& items = passes_[kPausePass].items;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = items[i]) c->OnApplicationPause(paused);
}

void Lifecycle::Compact() {
  for (int p = 0; p < kPassCount; ++p) {
    List& l = passes_[p];
    if (!l.holes) continue;
    std::size_t w = 0;
    for (std::size_t r = 0; r < l.items.size(); ++r) {
      if (Component* c = l.items[r]) {
        // The stored index must follow the move, or Leave would miss the slot. With A, null, C,
        // the third entry moves to index 1 and the list shrinks to two.
        if (p < kIndexedPasses) c->passIndex_[p] = static_cast<std::int32_t>(w);
        l.items[w++] = c;
      }
    }
    l.items.resize(w);
    l.holes = false;
  }
}

void Lifecycle::EnableComponent(Component* c) {
  c->live_ = true;
  ++liveCount_;
  const std::uint8_t hooks = c->Hooks();
  for (int p = 0; p < kPassCount; ++p) {
    if (!(hooks & kPassHook[p])) continue;
    if (p < kIndexedPasses) c->passIndex_[p] = static_cast<std::int32_t>(passes_[p].items.size());
    passes_[p].items.push_back(c);
  }
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
  }
  // Called last, so a hook that disables the component again finds it fully registered and Leave
  // can undo everything.
  c->OnEnable();
}

void Lifecycle::Leave(Component* c) {
  c->live_ = false;
  --liveCount_;
  for (int p = 0; p < kIndexedPasses; ++p) {
    const std::int32_t at = c->passIndex_[p];
    c->passIndex_[p] = -1;
    List& l = passes_[p];
    if (at >= 0 && static_cast<std::size_t>(at) < l.items.size() && l.items[static_cast<std::size_t>(at)] == c) {
      l.items[static_cast<std::size_t>(at)] = nullptr;
      l.holes = true;
    }
  }
  // Few components override the pause hook: that list is searched rather than indexed.
  if (c->Hooks() & kHookPause) {
    List& l = passes_[kPausePass];
    for (Component*& item : l.items)
      if (item == c) {
        item = nullptr;
        l.holes = true;
        break;
      }
  }
}

void Lifecycle::DisableComponent(Component* c) {
  // Leaving first clears the live flag, so a nested deactivation from within OnDisable does not
  // run the hook twice.
  Leave(c);
  c->OnDisable();
}

void Lifecycle::Disable(Component* c) {
  if (c->live_) DisableComponent(c);
}

void Lifecycle::Forget(Component* c) {
  if (c->live_) Leave(c);
}

void Lifecycle::Wake(Component* c) {
  // Marked first, so an activation triggered from inside Awake does not wake the component again.
  c->awakened_ = true;
  c->Awake();
}

void Lifecycle::GoLive(GameObject* go) {
  // Index loop: hooks may add components to this object.
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    if (!go->IsActiveInHierarchy()) return;
    Component* c = go->components_[i];
    if (!c->awakened_) {
      Wake(c);
      if (!go->IsActiveInHierarchy()) return;
    }
    // A disabled component has been woken but stays out of the lists. The live test covers one
    // that a hook has already enabled.
    if (c->enabled_ && !c->live_) EnableComponent(c);
  }
}

void Lifecycle::GoLiveTree(GameObject* go) {
  if (!go->activeSelf_) return;
  GoLive(go);
  Transform& t = go->transform_;
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    if (!go->IsActiveInHierarchy()) return;
    GoLiveTree(t.Child(i)->GetGameObject());
  }
}

// Relies on each component's live flag rather than on the hierarchy, since a re-parented object
// has already left the live tree when this runs.
void Lifecycle::GoDormantTree(GameObject* go) {
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i];
    if (c->live_) DisableComponent(c);
    // DisableComponent leaves routines alone, so they are stopped here even for a component that
    // was already disabled.
    if (c->routineHead_) routines_.StopAll(c);
  }
  Transform& t = go->transform_;
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    GameObject* child = t.Child(i)->GetGameObject();
    if (child->activeSelf_) GoDormantTree(child);
  }
}

void Lifecycle::OnComponentAttached(Component* c) {
  GameObject* go = c->owner_;
  if (!go->IsActiveInHierarchy()) return;
  Wake(c);
  if (c->enabled_ && !c->live_ && go->IsActiveInHierarchy()) EnableComponent(c);
}

void Lifecycle::OnComponentEnabledChanged(Component* c) {
  // On a dormant object only the flag changes; GoLive reads it when the object is activated.
  if (!c->owner_->IsActiveInHierarchy()) return;
  if (c->enabled_ && !c->live_) {
    if (!c->awakened_) Wake(c);
    // Tested again because Awake may have cleared the enabled flag or already brought the
    // component to life.
    if (c->enabled_ && !c->live_) EnableComponent(c);
  } else if (!c->enabled_ && c->live_) {
    DisableComponent(c);
  }
}

}  // namespace starvane
