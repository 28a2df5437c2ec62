#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"
#include "progress/SaveRecords.h"

namespace starvane {

/// Checks a typed promotional code against the scene's list and claims it once per installation.
/// Every attempt ends in one message through `_CodeUsed`. A component of the menu scene.
class PromotionalManager final : public Component {
  STARVANE_COMPONENT(PromotionalManager)

 public:
  /// Longest text compared or shown; the promo field stops there too.
  static constexpr std::size_t kMaxCodeLength = 24;

  /// The manager of the current scene.
  static inline Resettable<PromotionalManager*> instance{nullptr};
  /// The outcome message of an attempt.
  static inline Event<const std::string&> _CodeUsed;

  /// Scene-set: the valid codes with their rewards.
  std::vector<CodeReward> _availableCodes;

  /// Whether `text` can be a code at all: at most kMaxCodeLength characters, letters, digits, '-'
  /// and '_' only. Anything else is answered as an unknown code without being compared or stored.
  static bool IsWellFormed(const std::string& text);

  /// One attempt with the entered text (case-sensitive, not trimmed).
  void EnterPromoCode(const std::string& text);

  void Awake() override;
  void OnDestroy() override;

 private:
  const CodeReward* _selectedCodeReward = nullptr;
};

}  // namespace starvane
