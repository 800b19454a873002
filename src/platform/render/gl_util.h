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

#include <string>

namespace platform::render::gl {

// True when the context is OpenGL ES (the shader header and a few defaults differ).
void SetEs(bool es);
bool IsEs();

// True when the current context draws on the CPU (llvmpipe, softpipe, SwiftShader): there every
// pixel runs both sides of a shader's branches, and the vertex stage runs on the calling thread.
bool IsSoftwareRenderer();

// Compiles and links; 0 and *error with the driver's log on failure.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, std::string* error);

// Binds a sampler uniform to a texture unit once, after linking.
void BindSampler(GLuint program, const char* name, int unit);

}  // namespace platform::render::gl
