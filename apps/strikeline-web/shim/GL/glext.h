// Nothing beyond OpenGL ES 3.0 is used in the page (see GL/gl.h here).
#pragma once
#include <GLES3/gl3.h>
