#pragma once

// The renderer's OpenGL: the 3.3 core profile through epoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the
// web build. The renderer keeps to what both have.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
