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

 private:
  friend SaveHolder;
  Codes Content() const { return Codes{_usedCodes}; }
  // A null stored list reads as no codes.
  void Restore(Codes stored) { _usedCodes = stored._codes ? std::move(*stored._codes) : SaveList<CodeReward>{}; }
  void Saved() { _CodeUsed.Raise(); }
};

}  // namespace starvane
