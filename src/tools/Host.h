#pragma once
#include <string>
#include <vector>

#include "tools/BotProfile.h"

namespace starvane {

class Autoplay;
class Engine;

/// Adds the systems a run needs before its scene loads, in their order: input first (the bots
/// and the tap script feed it, the window reuses it), physics, the bots when asked for (the
/// Highway bot is returned; the Invaders bot is the engine's InvadersAutoplay system), a script
/// tapping the UI paths `taps` in turn, and for a headless run the UI and a silent audio system
/// (a window adds its own). The Highway bot plays with `profile`. Returns the bot, or null.
Autoplay* AddRunSystems(Engine& engine, bool autoplay, bool headless, const std::vector<std::string>& taps = {},
                        const BotProfile& profile = kPerfectBot);

/// CPU seconds used by this process so far.
double ProcessCpuSeconds();

}  // namespace starvane
