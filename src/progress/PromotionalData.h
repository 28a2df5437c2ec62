#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the used promotional codes ("sv-promo.dat").
class PromotionalData final : public SaveHolder<PromotionalData, Codes> {
  STARVANE_COMPONENT(PromotionalData)

 public:
  /// Raised after each save.
  static inline Event<> _CodeUsed;

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<CodeReward> _usedCodes;

  PromotionalData() : SaveHolder("sv-promo.dat") {}

  /// Note beside the save files while a claim is between its two saves.
  static constexpr const char* kClaimNote = "sv-promo.pending";

  /// Credits the code's reward to the balance and records the code. The two saves are one change:
  /// a crash between them is completed at the next start (RecoverClaim).
  void UseCode(const CodeReward& code);
  /// The claimed codes, reloaded from the file first.
  const SaveList<CodeReward>& RetrieveCodes();
  /// Whether a claimed code equals `code` exactly.
  bool Claimed(std::string_view code) const;
  /// Completes a claim a crash interrupted; waits until both this holder and the balance's exist.
  static void RecoverClaim();

  void Start() override;

 private:
  friend SaveHolder;
  Codes Content() const { return Codes{_usedCodes}; }
  // A null stored list reads as no codes.
  void Restore(Codes stored) { _usedCodes = stored._codes ? std::move(*stored._codes) : SaveList<CodeReward>{}; }
  void Saved() { _CodeUsed.Raise(); }
};

}  // namespace starvane
