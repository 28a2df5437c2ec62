/*
 * Forwards a component's transform, enable and routine calls to its owner object and to the
 * running Engine.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace starvane {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

// Repeating the current value does nothing; without an engine or an owner, only the stored flag
// changes.
void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (Engine::Exists() && owner_) Engine::Get().OnComponentEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Get().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().Routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::Get().Routines().StopAll(this); }

}  // namespace starvane
