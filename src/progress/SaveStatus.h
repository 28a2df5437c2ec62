#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/StaticState.h"

namespace starvane {

/// What the player and the run report learn about saves that did not reach the disk. The holders
/// report here; the lane scenes show the notice, the headless report prints the count.
class SaveStatus {
 public:
  /// Raised with the notice text when a save fails, and with an empty text when every file that
  /// had failed is saved again.
  static inline Event<const std::string&> _SaveNoticeE;
  /// Saves that failed since the program started (each attempt counts, retries included).
  static inline Resettable<int> failedSaves{0};
  /// The notice shown now ("Progress could not be saved: ..."); empty when all is saved.
  static inline Resettable<std::string> notice{std::string()};

  /// A save failed for `why` (the system's error text; the log names the file).
  static void SaveFailed(std::string_view why);
  /// Every save that had failed has been written since.
  static void AllSaved();
  /// Files that had vanished from the disk were written again from memory: the player hears of
  /// it once (it is no lasting state, so it is not the notice).
  static void Rewritten();
  /// Times files were written again after they had vanished.
  static inline Resettable<int> rewrites{0};
  /// The text shown when progress was written again.
  static constexpr const char* kRewrittenText = "Progress written again: its files were gone";
};

}  // namespace starvane
