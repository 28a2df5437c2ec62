#pragma once
#include <string>

#include "platform/desktop/GlApi.h"

namespace starvane::gl {

/// First line(s) of every shader: desktop GL 3.3 core, or GLES 3.0 with default precisions.
const char* ShaderPrefix();

/// Compiles and links a program from vertex and fragment bodies (without the #version line); on
/// failure returns 0 and puts the compiler's log in `error`.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error);

/// A colour texture with linear filtering and clamped edges.
GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, GLenum type, const void* pixels);

/// A framebuffer with one colour texture and, when `withDepth`, a depth renderbuffer.
struct RenderTarget {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
  /// (Re)creates the target at a size; true when complete.
  bool Create(int w, int h, bool withDepth);
  /// Frees the GL objects.
  void Destroy();
};

}  // namespace starvane::gl
