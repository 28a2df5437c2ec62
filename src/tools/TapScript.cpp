/*
 * Clicks one queued path at frame 30 and another every 75 frames after that; a failed click is
 * reported and skipped, never retried.
 */
#include "tools/TapScript.h"

#include <cstdio>

#include "platform/ui/UISystem.h"

namespace starvane {

void TapScript::BeginFrame(Engine&) {
  ++frame_;
  if (next_ >= paths_.size() || frame_ < kFirstFrame || (frame_ - kFirstFrame) % kInterval != 0) return;
  const std::string& path = paths_[next_++];
  if (!UIQuery::Click(path))
    std::fprintf(stderr, "starvane: --tap %s: nothing a finger can tap there (not on screen, covered or disabled)\n",
                 path.c_str());
}

}  // namespace starvane
