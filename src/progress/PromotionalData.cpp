#include "progress/PromotionalData.h"

#include <cstdint>

#include "platform/services/Log.h"
#include "progress/BalanceJournal.h"
#include "progress/ResourceData.h"
#include "progress/StoredCount.h"

namespace starvane {

void PromotionalData::Start() {
  SaveHolder::Start();
  if (control.Value() == this) RecoverClaim();
}

void PromotionalData::UseCode(const CodeReward& code) {
  ResourceData* balance = ResourceData::control;
  if (!balance) {
    Log::Write("promo claim refused: no balance to credit");
    return;
  }
  const int before = balance->GetResourceValue();
  // Without its note a crash could credit twice; the claim still goes ahead, as the saves that
  // follow would fail the same way and be reported.
  BalanceJournal::Begin(kClaimNote, {code._code.value_or(""), before, -code._reward}, "promo claim");
  balance->SetResourceValue(SaturatingAdd(before, code._reward));
  _usedCodes.Add(code);
  Save();
  BalanceJournal::End(kClaimNote);
}

const SaveList<CodeReward>& PromotionalData::RetrieveCodes() {
  Load();
  return _usedCodes;
}

bool PromotionalData::Claimed(std::string_view code) const {
  for (const std::optional<CodeReward>& c : _usedCodes.items)
    if (c && c->_code && *c->_code == code) return true;
  return false;
}

void PromotionalData::RecoverClaim() {
  PromotionalData* codes = control;
  ResourceData* balance = ResourceData::control;
  if (!codes || !balance || !BalanceJournal::Exists(kClaimNote)) return;
  const std::optional<BalanceJournal::Entry> note = BalanceJournal::Pending(kClaimNote);
  if (!note) {
    Log::Write(kClaimNote, ": unreadable, an interrupted promo claim is dropped");
    BalanceJournal::End(kClaimNote);
    return;
  }
  Log::Write("completing an interrupted promo claim of ", note->key);
  codes->Load();
  if (!codes->Claimed(note->key)) {
    codes->_usedCodes.Add(CodeReward{note->key, -note->cost});
    codes->Save();
  }
  // Nothing else changes the balance while the note exists, so the old value means the credit
  // did not reach the file.
  if (balance->GetResourceValue() == note->balanceBefore)
    balance->SetResourceValue(SaturateInt32(static_cast<std::int64_t>(note->balanceBefore) - note->cost));
  BalanceJournal::End(kClaimNote);
}

}  // namespace starvane
