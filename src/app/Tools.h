#pragma once
#include "app/Options.h"

namespace starvane {
class Engine;
class Session;

/// Runs a tool subcommand (saves dump / write / list); returns the exit code.
int RunTool(const AppOptions& options);

/// Starts --audio-out on the engine's audio system, if asked; false after a one-line error.
bool StartAudioOut(const AppOptions& options, Engine& engine);
/// Finishes --audio-out; false after a one-line error when the file is incomplete.
bool FinishAudioOut(const AppOptions& options, Engine& engine);

/// The end of the program is the last chance for saves that failed: tries them once more. `code`
/// becomes 1 when progress is still unsaved, so that a lost save never ends as a success.
void FinishSaves(Engine& engine, int& code);

/// Runs the game in a window, with the session's script and recording; returns the exit code.
int RunDesktop(const AppOptions& options, Engine& engine, Session& session);
#ifdef STARVANE_WEB
/// Runs the game in the browser page, one frame per animation frame; does not return.
int RunWeb(const AppOptions& options, Engine& engine, Session& session);
#endif
}  // namespace starvane
