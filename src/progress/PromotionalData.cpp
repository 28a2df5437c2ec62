#include "progress/PromotionalData.h"

namespace starvane {

bool PromotionalData::Save() {
  if (!WriteSave(Codes{_usedCodes})) return false;
  _CodeUsed.Raise();
  return true;
}

void PromotionalData::Load() {
  std::optional<Codes> stored = ReadSave<Codes>();
  if (!stored) return;
  // A null stored list reads as no codes.
  _usedCodes = stored->_codes ? std::move(*stored->_codes) : SaveList<CodeReward>{};
}

void PromotionalData::Awake() { KeepSingleton(control, this); }

void PromotionalData::Start() {
  if (control.Value() == this) StartUpStep();
}

void PromotionalData::OnDestroy() { ReleaseSingleton(control, this); }

}  // namespace starvane
