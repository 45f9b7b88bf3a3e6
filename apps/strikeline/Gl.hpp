#pragma once

// OpenGL 3.3 core, called directly: the vendor-neutral libOpenGL exports every core entry point.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
