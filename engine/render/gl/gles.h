// The one include of the OpenGL ES 3.0 API. Everything that calls GL includes
// this header instead of <GLES3/gl3.h>, so the API version is chosen once.
// GL calls need a current context (gl_context.h) on the calling thread.
#pragma once

#include <GLES3/gl3.h>
