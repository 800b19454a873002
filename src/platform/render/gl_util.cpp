/*
 * Builds shader programs, makes mip chains on the CPU and answers questions about the current GL
 * context. Shader bodies come without a version line: a flag shared across the file picks the
 * header put in front of each, so it has to be set before the first program is built. Failures are
 * handed back as a zero program and the driver's log, and the GL objects made on the way are
 * deleted.
 */
#include "platform/render/gl_util.h"

#include <algorithm>
#include <vector>

namespace platform::render::gl {

namespace {
bool gEs = false;

// The header goes in front of the body because GLSL accepts #version only at the start. ES also
// gets a float precision, which its fragment shaders lack by default.
GLuint Compile(GLenum kind, const char* body, std::string* error) {
  std::string src = gEs ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n" : "#version 330 core\n";
  src += body;
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The extra zeroed byte keeps the log a terminated string even when the driver reports length
    // 0.
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len) + 1, 0);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

void SetEs(bool es) { gEs = es; }
bool IsEs() { return gEs; }

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A deleted shader that is still attached is only marked, so it goes away together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len) + 1, 0);
    glGetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

std::vector<uint8_t> MipBelow(int width, int height, const uint8_t* rgba) {
  int w = std::max(1, width / 2), h = std::max(1, height / 2);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  auto at = [&](int x, int y, int c) {
    return unsigned(
        rgba[(size_t(std::min(y, height - 1)) * size_t(width) + size_t(std::min(x, width - 1))) * 4 + size_t(c)]);
  };
  // Adding 2 before dividing rounds to nearest: 0, 0, 1, 1 sum to 2 and give 1, not 0.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c)
        out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] =
            uint8_t((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                     at(2 * x + 1, 2 * y + 1, c) + 2) /
                    4);
  return out;
}

void UploadWithMips(int width, int height, const uint8_t* rgba) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  std::vector<uint8_t> level;
  // Runs until both sides are 1, since mipmapped sampling needs the full chain: 8x2 gives 4x1,
  // 2x1, 1x1.
  for (int i = 1, w = width, h = height; w > 1 || h > 1; ++i) {
    level = MipBelow(w, h, i == 1 ? rgba : level.data());
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
}

// Leaves the program current; a sampler the linker dropped has location -1 and is skipped.
void BindSampler(GLuint program, const char* name, int unit) {
  glUseProgram(program);
  GLint loc = glGetUniformLocation(program, name);
  if (loc >= 0) glUniform1i(loc, unit);
}

bool IsSoftwareRenderer() {
  const GLubyte* name = glGetString(GL_RENDERER);
  std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
         renderer.find("SwiftShader") != std::string::npos;
}

}  // namespace platform::render::gl
