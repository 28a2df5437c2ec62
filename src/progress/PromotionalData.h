#pragma once
#include "platform/core/Event.h"
#include "progress/IPersistantData.h"

namespace starvane {

/// Holder of the used promotional codes ("sv-promo.dat").
class PromotionalData final : public IPersistantData {
  STARVANE_COMPONENT(PromotionalData)

 public:
  /// Raised after each save.
  static inline Event<> _CodeUsed;
  /// The kept holder.
  static inline Resettable<PromotionalData*> control{nullptr};

  /// Scene-set initial content; replaced as a whole when the file is loaded.
  SaveList<CodeReward> _usedCodes;

  PromotionalData() : IPersistantData("sv-promo.dat") {}

  bool Save() override;
  void Load() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace starvane
