#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace platform::render {

namespace {
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in int aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSlot = aSlot;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One draw covers batches of different textures: each is bound to a unit of its own and the
// vertices name theirs. Unit 0 is the glyph atlas, whose cells hold coverage in the red channel;
// the others hold straight RGBA. A vertex's unit is the same over its whole triangle, so the
// branch is the same over every pixel quad and texture() keeps its derivatives.
std::string UiFragmentShader(int units) {
  std::string s = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTex[)" +
                  std::to_string(units) + R"(];
layout(location = 0) out vec4 oColor;
void main() {
  vec4 t;
  if (vSlot == 0) {
    t = texture(uTex[0], vUv);
    t = vec4(1.0, 1.0, 1.0, t.r);
  })";
  for (int i = 1; i < units; ++i)
    s += " else if (vSlot == " + std::to_string(i) + ") {\n    t = texture(uTex[" + std::to_string(i) + "], vUv);\n  }";
  s += R"(
  oColor = t * vColor;
}
)";
  return s;
}
}  // namespace

// Names still at zero are skipped, so an object that was never initialised makes no GL calls here;
// otherwise the context must still be current.
UiRenderer::~UiRenderer() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
}

bool UiRenderer::Init(std::string* error) {
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  units_ = std::clamp(int(units), 2, gl::IsSoftwareRenderer() ? kSoftwareUnits : kMaxUnits);
  program_ = gl::BuildProgram(kUiVs, UiFragmentShader(units_).c_str(), error);
  if (!program_) return false;
  screen_ = glGetUniformLocation(program_, "uScreen");
  glUseProgram(program_);
  std::vector<GLint> unitIds(static_cast<size_t>(units_));
  for (int i = 0; i < units_; ++i) unitIds[size_t(i)] = i;
  glUniform1iv(glGetUniformLocation(program_, "uTex"), units_, unitIds.data());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glBindVertexArray(0);
  glGenTextures(1, &atlasTex_);
  return true;
}

void UiRenderer::SyncAtlas(GlyphAtlas& atlas) {
  if (atlasSize_ != atlas.size()) {
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    atlasSize_ = atlas.size();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlas.TakeDirty();
    return;
  }
  GlyphAtlas::Dirty d = atlas.TakeDirty();
  if (d.bottom <= d.top) return;
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, d.top, atlasSize_, d.bottom - d.top, GL_RED, GL_UNSIGNED_BYTE,
                  atlas.pixels().data() + size_t(d.top) * size_t(atlasSize_));
}

void UiRenderer::Draw(const UiMesh& mesh, GlyphAtlas& atlas, GpuCache& cache, int width, int height,
                      RenderStats& stats) {
  const std::vector<UiBatch>& batches = mesh.batches();
  if (batches.empty()) return;
  // Textures first: uploads bind other units' state we do not want mid-loop.
  textures_.resize(batches.size());
  for (size_t i = 0; i < batches.size(); ++i) {
    const UiBatch& b = batches[i];
    textures_[i] = b.source == UiSource::Glyphs    ? 0
                   : b.source == UiSource::Texture ? cache.TextureId(b.texture)
                                                   : cache.White();
  }
  SyncAtlas(atlas);

  // Runs of batches under one clip become one draw while their textures fit the units; each
  // vertex is told its texture's unit.
  const std::vector<UiVertex>& vertices = mesh.vertices();
  slots_.resize(vertices.size());
  runs_.clear();
  for (size_t i = 0; i < batches.size(); ++i) {
    const UiBatch& b = batches[i];
    bool join = !runs_.empty();
    if (join) {
      const UiBatch& head = batches[runs_.back().firstBatch];
      join = head.clipped == b.clipped && (!b.clipped || head.clip == b.clip);
    }
    int slot = 0;
    if (textures_[i] != 0) {
      Run* r = join ? &runs_.back() : nullptr;
      auto* found = r ? std::find(r->units + 1, r->units + r->used, textures_[i]) : nullptr;
      if (r && found != r->units + r->used) {
        slot = int(found - r->units);
      } else if (r && r->used < units_) {
        slot = r->used++;
        r->units[slot] = textures_[i];
      } else {
        join = false;
        slot = 1;
      }
    }
    if (!join) {
      Run r;
      r.firstBatch = i;
      r.first = b.first;
      r.units[0] = atlasTex_;
      if (slot == 1) r.units[1] = textures_[i], r.used = 2;
      runs_.push_back(r);
    }
    Run& r = runs_.back();
    r.count = b.first + b.count - r.first;
    std::fill(slots_.begin() + b.first, slots_.begin() + b.first + b.count, uint8_t(slot));
  }

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  Vec2 s = mesh.screen();
  Vec2 screen(std::max(s.x, 1.f), std::max(s.y, 1.f));
  if (screen != lastScreen_) glUniform2f(screen_, screen.x, screen.y);
  lastScreen_ = screen;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Fresh storage every frame, so the last frame's draws never hold this one up; the units
  // follow the vertices in the same buffer, and the whole goes up in one call.
  const size_t vertexBytes = vertices.size() * sizeof(UiVertex);
  upload_.resize(vertexBytes + slots_.size());
  std::memcpy(upload_.data(), vertices.data(), vertexBytes);
  std::memcpy(upload_.data() + vertexBytes, slots_.data(), slots_.size());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size()), upload_.data(), GL_STREAM_DRAW);
  // Signed, as the shader's int input: WebGL refuses an unsigned array behind it (slots are 0..7).
  glVertexAttribIPointer(3, 1, GL_BYTE, 1, reinterpret_cast<void*>(vertexBytes));
  // Screen pixels of the mesh map onto the drawable, which may be larger (high-density displays).
  float kx = float(width) / std::max(s.x, 1.f), ky = float(height) / std::max(s.y, 1.f);
  // Only what differs from the draw before is set: every state call costs the software driver.
  glDisable(GL_SCISSOR_TEST);
  bool scissor = false;
  GLuint bound[kMaxUnits] = {};
  int active = -1;
  for (const Run& r : runs_) {
    const UiBatch& b = batches[r.firstBatch];
    if (b.clipped) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      int x0 = int(std::floor(b.clip.min.x * kx)), y0 = int(std::floor(b.clip.min.y * ky));
      int x1 = int(std::ceil(b.clip.max.x * kx)), y1 = int(std::ceil(b.clip.max.y * ky));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
    }
    scissor = b.clipped;
    for (int u = 0; u < r.used; ++u) {
      if (bound[u] == r.units[u]) continue;
      if (active != u) glActiveTexture(GLenum(GL_TEXTURE0 + u));
      active = u;
      glBindTexture(GL_TEXTURE_2D, r.units[u]);
      bound[u] = r.units[u];
    }
    glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
    ++stats.drawCalls;
    ++stats.uiBatches;
  }
  if (active != 0) glActiveTexture(GL_TEXTURE0);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace platform::render
