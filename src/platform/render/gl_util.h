// OpenGL helpers of the renderer (only this folder includes GL). Shaders are written once in
// the subset that GLSL 3.30 core and GLSL ES 3.00 share; the version line is chosen at run time.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// WebGL 2 is GLES 3.0: no version query and no base-instance draws (the ES path never asks for them).
inline int epoxy_gl_version() { return 30; }
inline bool epoxy_has_gl_extension(const char*) { return false; }
inline void glDrawElementsInstancedBaseInstance(GLenum, GLsizei, GLenum, const void*, GLsizei, GLuint) {}
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace platform::render::gl {

// True when the context is OpenGL ES (the shader header and a few defaults differ).
void SetEs(bool es);
bool IsEs();

// True when the current context draws on the CPU (llvmpipe, softpipe, SwiftShader): there every
// pixel runs both sides of a shader's branches, and the vertex stage runs on the calling thread.
bool IsSoftwareRenderer();

// Compiles and links; 0 and *error with the driver's log on failure.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, std::string* error);

// The mip level below an RGBA8 image of width x height: max(1, width / 2) x max(1, height / 2)
// texels, each the rounded mean of the 2x2 above it (an odd last row or column is left out; a
// side of one texel is read twice).
std::vector<uint8_t> MipBelow(int width, int height, const uint8_t* rgba);

// Gives the bound 2D texture `rgba` (RGBA8, rows from the bottom) as its level 0 and every smaller
// level down to 1x1 (MipBelow). The levels are made here rather than by glGenerateMipmap: a
// software driver builds those with a shader of its own, compiled on first use, which costs a
// launch tens of milliseconds.
void UploadWithMips(int width, int height, const uint8_t* rgba);

// Binds a sampler uniform to a texture unit once, after linking.
void BindSampler(GLuint program, const char* name, int unit);

}  // namespace platform::render::gl
