/*
 * Builds the sounds, icons and tutorial pictures on one background thread and hands them over on
 * request. The takers go through Finished, which joins the thread before a result is read, so the
 * data needs no lock. The flags are plain bools, so these calls must not race each other.
 */
#include "content/Ahead.h"

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "content/DialogScreens.h"
#include "content/Icons.h"

namespace starvane::content {
namespace {

struct Ahead {
#ifndef __EMSCRIPTEN__
  std::thread thread;
#endif
  bool started = false;
  bool soundsTaken = false;
  AudioLibrary library;
  std::vector<Sprite> icons, pictures;

  // Only the thread writes the results, and only until it is joined.
  Ahead* Finished() {
    if (!started) return nullptr;
#ifndef __EMSCRIPTEN__
    if (thread.joinable()) thread.join();
#endif
    return this;
  }
  // Destroying a joinable std::thread terminates the program, so an exit before first use waits
  // here.
  ~Ahead() { Finished(); }
};

Ahead& State() {
  static Ahead ahead;
  return ahead;
}

}  // namespace

void StartContentAhead() {
#ifndef __EMSCRIPTEN__
  Ahead& a = State();
  if (a.started) return;
  a.started = true;
  // The worker must not call a taker such as AheadPictures, which would make the thread join
  // itself.
  a.thread = std::thread([&a] {
    BuildSounds(a.library);
    a.icons = DrawIcons();
    a.pictures = DrawPictureSprites();
  });
#endif
}

void PrepareSharedContent() {
  Sounds();
  IconSprites();
  PictureSprites();
}

AudioLibrary* TakeAheadSounds() {
  Ahead* a = State().Finished();
  if (!a || a->soundsTaken) return nullptr;
  a->soundsTaken = true;
  return &a->library;
}

const std::vector<Sprite>* AheadIcons() {
  Ahead* a = State().Finished();
  return a ? &a->icons : nullptr;
}

const std::vector<Sprite>* AheadPictures() {
  Ahead* a = State().Finished();
  return a ? &a->pictures : nullptr;
}

}  // namespace starvane::content
