/*
 * Draw uploads pending textures, the changed rows of the glyph atlas and the whole vertex list,
 * then walks the batches in order with a single shader for pictures, white boxes and text. Init
 * must have succeeded before Draw, and both need a current GL context. Draw turns depth testing
 * and culling off and blending on and leaves them so, so a 3D pass that follows has to set its own
 * state.
 */
#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {
// Maps 0 to uScreen onto -1 to 1, so x 640 of 1280 lands at 0. No flip is needed, as mesh and clip
// space both have y up.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph cells hold coverage in the red channel; pictures are straight RGBA.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uCoverage;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  t = mix(t, vec4(1.0, 1.0, 1.0, t.r), uCoverage);
  oColor = t * vColor;
}
)";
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
  program_ = gl::BuildProgram(kUiVs, kUiFs, error);
  if (!program_) return false;
  screen_ = glGetUniformLocation(program_, "uScreen");
  coverage_ = glGetUniformLocation(program_, "uCoverage");
  gl::BindSampler(program_, "uTex", 0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // Must be bound before the attribute pointers, which record the current buffer in the vertex
  // array. The offsets of 2 and 4 floats follow UiVertex's field order and have to change with it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  glGenTextures(1, &atlasTex_);
  return true;
}

void UiRenderer::SyncAtlas(GlyphAtlas& atlas) {
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  // The atlas has one byte per pixel. GL's default alignment of 4 would skew the rows whenever the
  // width is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // atlasSize_ starts at 0, so the first call with a real atlas allocates the texture.
  if (atlasSize_ != atlas.size()) {
    atlasSize_ = atlas.size();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The full upload covered every change, so the range is taken and dropped to spare the next
    // call a second upload.
    atlas.TakeDirty();
    return;
  }
  GlyphAtlas::Dirty d = atlas.TakeDirty();
  // Whole rows are sent. In a 512-wide atlas, rows 10 to 14 mean four rows starting at byte 5120.
  if (d.bottom > d.top)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, d.top, atlasSize_, d.bottom - d.top, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data() + size_t(d.top) * size_t(atlasSize_));
}

void UiRenderer::Draw(const UiMesh& mesh, GlyphAtlas& atlas, GpuCache& cache, int width, int height,
                      RenderStats& stats) {
  if (mesh.batches().empty()) return;
  // Textures first: uploads bind other units' state we do not want mid-loop.
  for (const UiBatch& b : mesh.batches())
    if (b.source == UiSource::Texture) cache.TextureId(b.texture);
  SyncAtlas(atlas);

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses its own factors so that the target stays opaque: half-transparent over opaque gives
  // 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  Vec2 s = mesh.screen();
  glUniform2f(screen_, std::max(s.x, 1.f), std::max(s.y, 1.f));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Fresh storage every frame, so the last frame's draws never hold this one up.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(UiVertex)), mesh.vertices().data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  // Screen pixels of the mesh map onto the drawable, which may be larger (high-density displays).
  float kx = float(width) / std::max(s.x, 1.f), ky = float(height) / std::max(s.y, 1.f);
  // Only what differs from the batch before is set: every state call costs the software driver.
  glDisable(GL_SCISSOR_TEST);
  bool scissor = false;
  GLuint boundTex = 0;
  // No batch has a coverage of -1, so the first one sets the uniform.
  float coverage = -1;
  for (const UiBatch& b : mesh.batches()) {
    if (b.clipped) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      // Rounded outwards so that partly covered edge pixels are kept: 10.5 at a scale of 1.5 is
      // 15.75 and starts at pixel 15. Sizes are held at zero or more because glScissor rejects
      // negative ones.
      int x0 = int(std::floor(b.clip.min.x * kx)), y0 = int(std::floor(b.clip.min.y * ky));
      int x1 = int(std::ceil(b.clip.max.x * kx)), y1 = int(std::ceil(b.clip.max.y * ky));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
    }
    scissor = b.clipped;
    GLuint tex = b.source == UiSource::Glyphs ? atlasTex_ : b.source == UiSource::Texture ? cache.TextureId(b.texture)
                                                                                           : cache.White();
    if (tex != boundTex) glBindTexture(GL_TEXTURE_2D, tex);
    boundTex = tex;
    float c = b.source == UiSource::Glyphs ? 1.f : 0.f;
    if (c != coverage) glUniform1f(coverage_, c);
    coverage = c;
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    ++stats.drawCalls;
    ++stats.uiBatches;
  }
  // A scissor left on would also limit later clears and draws.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace platform::render
