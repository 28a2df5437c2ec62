#pragma once
// A hidden offscreen window with a GL context, for tests that render or measure glyphs.
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/desktop/Window.h"

namespace starvane::testing {

inline std::unique_ptr<Window> OpenTestWindow(int width, int height, std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.vsync = false;
  return Window::Open(o, error);
}

}  // namespace starvane::testing
