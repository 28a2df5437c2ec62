#pragma once

namespace starvane {

class Autoplay;
class Engine;

/// Adds the systems a run needs before its scene loads, in their order: input first (the bot
/// feeds it, the window reuses it), physics, the bot when asked for, and for a headless run the
/// UI and a silent audio system (a window adds its own). Returns the bot, or null.
Autoplay* AddRunSystems(Engine& engine, bool autoplay, bool headless);

/// CPU seconds used by this process so far.
double ProcessCpuSeconds();

}  // namespace starvane
