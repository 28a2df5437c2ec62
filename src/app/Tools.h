#pragma once
#include "app/Options.h"

namespace starvane {
class Engine;

/// Runs a tool subcommand (saves dump / write / list); returns the exit code.
int RunTool(const AppOptions& options);

/// Runs the game in a window; returns the exit code.
int RunDesktop(const AppOptions& options, Engine& engine);
}  // namespace starvane
