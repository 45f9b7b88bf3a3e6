// The page draws through WebGL 2, which is OpenGL ES 3.0: the client's OpenGL calls are all
// part of it. The page's script turns the client's "#version 330 core" shaders into GLSL ES
// 3.00 (page/strikeline.js).
#pragma once
#include <GLES3/gl3.h>
