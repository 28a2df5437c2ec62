#pragma once
#include <string_view>

#include "platform/core/Engine.h"

namespace starvane {

/// A short line that says why a menu button refused: shown at once, held, then faded out.
class UIRefusal final : public Component {
  STARVANE_COMPONENT(UIRefusal)

 public:
  float holdSeconds = 2.0f;  ///< fully visible
  float fadeSeconds = 0.3f;  ///< fading out

  /// Shows `message` on the label of this object (restarting the hold).
  void Say(std::string_view message);
  /// Takes the line away at once: what it refused is no longer on screen.
  void Clear();

  void OnDisable() override;

 private:
  Routine Run();
  RoutineHandle running_;
};

}  // namespace starvane
