/*
 * Sets the chosen speed factor on waking and resets it to 1 on teardown.
 */
#include "levels/RunAssists.h"

#include "progress/Accessibility.h"

namespace starvane {

void RunAssists::Awake() { Engine::Get().SetSpeedFactor(Accessibility::GameSpeed()); }

void RunAssists::OnDestroy() {
  if (Engine::Exists()) Engine::Get().SetSpeedFactor(1);
}

}  // namespace starvane
