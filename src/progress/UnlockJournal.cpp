#include "progress/UnlockJournal.h"

#include "platform/services/Log.h"
#include "progress/BalanceJournal.h"
#include "progress/ObjectData.h"
#include "progress/ResourceData.h"

namespace starvane {

bool UnlockJournal::Begin(const Entry& entry) {
  return BalanceJournal::Begin(kFilename, {entry.key, entry.balanceBefore, entry.cost}, "unlock");
}

void UnlockJournal::End() { BalanceJournal::End(kFilename); }

std::optional<UnlockJournal::Entry> UnlockJournal::Pending() {
  std::optional<BalanceJournal::Entry> note = BalanceJournal::Pending(kFilename);
  if (!note) return std::nullopt;
  return Entry{std::move(note->key), note->balanceBefore, note->cost};
}

void UnlockJournal::Recover() {
  ObjectData* unlocked = ObjectData::control;
  ResourceData* resources = ResourceData::control;
  if (!unlocked || !resources || !BalanceJournal::Exists(kFilename)) return;
  const std::optional<Entry> entry = Pending();
  if (!entry) {
    // Written atomically, so only an outside hand can have damaged it: nothing can be completed.
    Log::Write(kFilename, ": unreadable, an interrupted unlock is dropped");
    End();
    return;
  }
  Log::Write("completing an interrupted unlock of ", entry->key);
  unlocked->AddToObject(entry->key);
  // Nothing else changes the balance between the note and its removal, so the old value means the
  // charge did not reach the file.
  if (entry->cost != 0 && resources->GetResourceValue() == entry->balanceBefore)
    resources->SetResourceValue(entry->balanceBefore - entry->cost);
  End();
}

}  // namespace starvane
