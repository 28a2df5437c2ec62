#pragma once
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace starvane {

/// How the window opens.
struct WindowOptions {
  int width = 1280;  ///< window size in screen coordinates
  int height = 720;
  bool fullscreen = false;  ///< desktop-sized full screen
  bool hidden = false;      ///< never shown (screenshots, tests)
  bool vsync = true;        ///< wait for the display's refresh when swapping
  std::string title = "Starvane";
};

/// An SDL window with an OpenGL 3.3 core context (GLES 3.0 in a GLES build), resizable and high-DPI
/// aware. SDL's video subsystem is started by Open and stopped with the window.
class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and makes its context current; null with a one-line reason on failure.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);

  /// Shows the frame.
  void Swap();
  /// Size in screen coordinates (what mouse events use).
  glm::ivec2 Size() const;
  /// Size of the framebuffer in pixels (larger than Size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  /// Switches between windowed and desktop full screen.
  void ToggleFullscreen();
  /// Whether the window is full screen.
  bool IsFullscreen() const;
  /// Handles the window's own keys (F11, Alt+Enter: full screen); true when it used the event.
  bool HandleEvent(const SDL_Event& e);
  /// Whether the window's framebuffer has a depth buffer.
  bool HasDepth() const { return depthBits_ > 0; }
  /// Whether swapping waits for the display.
  bool VsyncOn() const { return vsync_; }
  /// Refresh rate of the window's display in Hz, 0 when unknown.
  int RefreshRate() const;
  /// The SDL window.
  SDL_Window* Handle() const { return window_; }
  /// The GL renderer string (e.g. "llvmpipe ...").
  const std::string& GlRendererName() const { return glRenderer_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
  int depthBits_ = 0;
  std::string glRenderer_;
};

}  // namespace starvane
