/*
 * Takes typed text through a form check, a lookup in the scene's list and a check against claimed
 * codes, and hands the matching reward to PromotionalData::UseCode. The outcome text goes out
 * through _CodeUsed.
 */
#include "progress/PromotionalManager.h"

#include "progress/PromotionalData.h"

namespace starvane {

void PromotionalManager::Awake() { instance = this; }

void PromotionalManager::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

bool PromotionalManager::IsWellFormed(const std::string& text) {
  // Empty text passes this check and goes on to the lookup.
  if (text.size() > kMaxCodeLength) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void PromotionalManager::EnterPromoCode(const std::string& text) {
  if (!IsWellFormed(text)) {
    // Shown back to the player, so it is shown clipped and with only what a code may hold.
    std::string shown;
    for (char c : text) {
      if (shown.size() >= kMaxCodeLength) break;
      // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
      // would turn into '?'.
      shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    _CodeUsed.Raise(shown + " does not exist");
    return;
  }
  _selectedCodeReward = nullptr;
  // The pointer refers into _availableCodes, so the vector must not change before UseCode.
  for (const CodeReward& code : _availableCodes)
    if (code._code && *code._code == text) _selectedCodeReward = &code;  // with duplicates the last wins
  if (!_selectedCodeReward) {
    _CodeUsed.Raise(text + " does not exist");
    return;
  }
  PromotionalData* data = PromotionalData::control;
  if (!data) return;
  data->Load();
  if (data->Claimed(text)) {
    _CodeUsed.Raise(text + " has already been claimed");
    return;
  }
  data->UseCode(*_selectedCodeReward);
  _CodeUsed.Raise(text + " successfully used");
}

}  // namespace starvane
