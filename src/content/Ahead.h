#pragma once
#include <vector>

#include "content/Sounds.h"
#include "platform/render/SpriteLibrary.h"

namespace starvane::content {

/// Starts the content work that needs no engine on a thread of its own: the sound set's synthesis,
/// the item icons and the tutorial pictures. A window calls it before it opens, so that the work
/// runs beside the window's set-up; each result is taken at its first use, which waits for the
/// thread when it is not done yet. Without this call, first use does the work itself. Not for a
/// process that forks (the simulator builds the shared content in its parent instead).
void StartContentAhead();

/// Makes the content every engine of this process shares, here and now (a simulator's parent,
/// before its workers fork, so that none of them does it again).
void PrepareSharedContent();

/// The clips synthesised ahead in a library of their own, once that is done, or nullptr when no
/// work was started ahead (or it was taken already).
AudioLibrary* TakeAheadSounds();
/// The icons drawn ahead, or nullptr (as above).
const std::vector<Sprite>* AheadIcons();
/// The tutorial pictures drawn ahead, or nullptr (as above).
const std::vector<Sprite>* AheadPictures();

}  // namespace starvane::content
