// Engine-internal: the GL functions. Desktop GL 3.3 core through libepoxy; the browser's WebGL2
// (GL ES 3.0) through emscripten. The backend uses only what both offer.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
