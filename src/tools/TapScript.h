#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace starvane {

/// Taps UI elements by path, one after another, through the normal pointer routing: a way to
/// reach a deeper screen for a screenshot or a quick look without a hand on the mouse.
class TapScript final : public EngineSystem {
 public:
  static constexpr long long kFirstFrame = 30;  ///< the menu has settled by then
  static constexpr long long kInterval = 75;    ///< frames between taps: the intro fade and the camera glide end

  explicit TapScript(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  void BeginFrame(Engine& engine) override;

 private:
  std::vector<std::string> paths_;
  std::size_t next_ = 0;
  long long frame_ = 0;
};

}  // namespace starvane
