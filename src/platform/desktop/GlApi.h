#pragma once
// The browser's WebGL 2 is GLES 3.0 through emscripten's own headers; elsewhere epoxy loads GL.
#ifdef STARVANE_WEB
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
