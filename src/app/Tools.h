#pragma once
#include "app/Options.h"

namespace starvane {
class Engine;
class Session;

/// Runs a tool subcommand (saves dump / write / list); returns the exit code.
int RunTool(const AppOptions& options);

/// Runs the game in a window, with the session's script and recording; returns the exit code.
int RunDesktop(const AppOptions& options, Engine& engine, Session& session);
}  // namespace starvane
