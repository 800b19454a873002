#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/particle_system.h"

namespace platform::render {

namespace {

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNrm0;
layout(location = 8) in vec3 aNrm1;
layout(location = 9) in vec3 aNrm2;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(aNrm0, aNrm1, aNrm2) * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uLighting;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 base = texture(uTex, vUv) * uColor;
  vec3 n = vNormal;
  float len = length(n);
  n = len > 1e-5 ? n / len : vec3(0.0, 1.0, 0.0);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uSunDir), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = mix(base.rgb, base.rgb * (ambient + uSunColor * ndl), uLighting);
  float d = length(vWorld - uEye);
  float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  oColor = vec4(mix(lit, uFogColor, fog * fog), base.a);
}
)";

// The sky is shaded at the corners of a coarse screen grid and blended in between, and drawn at
// the far plane after the bodies, so that only the pixels it shows are filled and each costs a
// blend of two colours.
constexpr int kSkyCells = 16;

const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uCells;
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
  int cx = cell % int(uCells), cy = cell / int(uCells);
  // Two triangles per cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cx + dx), float(cy + dy)) / uCells * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  if (dir.y >= 0.0) vColor = mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.55));
  else vColor = mix(uHorizon, uGround, clamp(-dir.y * 12.0, 0.0, 1.0));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

const char* kDynVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Blobs and particles share the vertex layout; both fade out towards the rim.
const char* kBlobFs = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.5, 1.0, r);
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The world is left-handed (y up, z forward, x right) and the view is GL's right-handed one, so
// a face whose winding is counter-clockwise about its world normal reaches the screen clockwise.
constexpr GLenum kFrontFace = GL_CW;
constexpr GLenum kMirroredFrontFace = GL_CCW;

constexpr int kInstanceFloats = 25;
constexpr int kDynFloats = 9;

void PushDyn(std::vector<float>& v, Vec3 p, float u, float w, const Vec4& c) {
  v.insert(v.end(), {p.x, p.y, p.z, u, w, c.x, c.y, c.z, c.w});
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (GLuint p : {lit_.program, sky_, blob_, particle_})
    if (p) glDeleteProgram(p);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
  if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool SceneRenderer::Init(std::string* error) {
  lit_.program = gl::BuildProgram(kLitVs, kLitFs, error);
  sky_ = gl::BuildProgram(kSkyVs, kSkyFs, error);
  blob_ = gl::BuildProgram(kDynVs, kBlobFs, error);
  particle_ = gl::BuildProgram(kDynVs, kParticleFs, error);
  if (!lit_.program || !sky_ || !blob_ || !particle_) return false;
  GLuint p = lit_.program;
  lit_.viewProj = glGetUniformLocation(p, "uViewProj");
  lit_.color = glGetUniformLocation(p, "uColor");
  lit_.uvTransform = glGetUniformLocation(p, "uUvTransform");
  lit_.sunDir = glGetUniformLocation(p, "uSunDir");
  lit_.sunColor = glGetUniformLocation(p, "uSunColor");
  lit_.skyAmbient = glGetUniformLocation(p, "uSkyAmbient");
  lit_.groundAmbient = glGetUniformLocation(p, "uGroundAmbient");
  lit_.eye = glGetUniformLocation(p, "uEye");
  lit_.fogColor = glGetUniformLocation(p, "uFogColor");
  lit_.fogRange = glGetUniformLocation(p, "uFogRange");
  lit_.lighting = glGetUniformLocation(p, "uLighting");
  gl::BindSampler(p, "uTex", 0);
  skyInvViewProj_ = glGetUniformLocation(sky_, "uInvViewProj");
  skyTop_ = glGetUniformLocation(sky_, "uTop");
  skyHorizon_ = glGetUniformLocation(sky_, "uHorizon");
  skyGround_ = glGetUniformLocation(sky_, "uGround");
  skyCells_ = glGetUniformLocation(sky_, "uCells");
  blobViewProj_ = glGetUniformLocation(blob_, "uViewProj");
  particleViewProj_ = glGetUniformLocation(particle_, "uViewProj");

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  const GLsizei stride = kDynFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

static Vec3 Horizon(const Color& top) { return glm::mix(Vec3(top.r, top.g, top.b), Vec3(0.92f, 0.93f, 0.95f), 0.5f); }

void SceneRenderer::DrawBackdrop(const FramePlan& plan) {
  const Color& bg = plan.view.background;
  glUseProgram(sky_);
  Mat4 inv = glm::inverse(plan.view.viewProjection);
  glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, &inv[0][0]);
  glUniform3f(skyTop_, bg.r, bg.g, bg.b);
  Vec3 h = Horizon(bg);
  glUniform3f(skyHorizon_, h.x, h.y, h.z);
  glUniform3f(skyGround_, 0.34f, 0.36f, 0.33f);
  glUniform1f(skyCells_, float(kSkyCells));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kSkyCells * kSkyCells * 6);
}

void SceneRenderer::SetMaterial(const Material* m, GpuCache& cache) {
  glActiveTexture(GL_TEXTURE0);
  if (!m) {
    glUniform4f(lit_.color, 0.8f, 0.8f, 0.8f, 1);
    glUniform4f(lit_.uvTransform, 1, 1, 0, 0);
    glUniform1f(lit_.lighting, 1);
    glBindTexture(GL_TEXTURE_2D, cache.White());
    return;
  }
  Color c = m->color();
  glUniform4f(lit_.color, c.r, c.g, c.b, c.a);
  Vec2 s = m->GetTextureScale("_MainTex"), o = m->mainTextureOffset();
  glUniform4f(lit_.uvTransform, s.x, s.y, o.x, o.y);
  const std::string& shader = m->shader();
  glUniform1f(lit_.lighting, shader == "unlit" || shader == "ui" ? 0.f : 1.f);
  glBindTexture(GL_TEXTURE_2D, cache.TextureId(m->mainTexture()));
}

void SceneRenderer::UploadInstances(const FramePlan& plan) {
  // One upload a frame for every mesh draw: rewriting a buffer the GPU still reads would stall.
  size_t n = plan.opaque.size() + plan.transparent.size();
  instanceData_.resize(n * kInstanceFloats);
  size_t i = 0;
  for (const auto* list : {&plan.opaque, &plan.transparent})
    for (const MeshDraw& d : *list) {
      float* out = &instanceData_[i++ * kInstanceFloats];
      const Mat4& m = d.model;
      std::copy(&m[0][0], &m[0][0] + 16, out);
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
      std::copy(&nm[0][0], &nm[0][0] + 9, out + 16);
    }
  if (n == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::DrawMeshes(const FramePlan& plan, const std::vector<MeshDraw>& draws, size_t firstInstance,
                               bool transparent, GpuCache& cache, RenderStats& stats) {
  if (draws.empty()) return;
  glUseProgram(lit_.program);
  glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, &plan.view.viewProjection[0][0]);
  const SunSetup& sun = plan.sun;
  glUniform3f(lit_.sunDir, sun.direction.x, sun.direction.y, sun.direction.z);
  glUniform3f(lit_.sunColor, sun.color.x, sun.color.y, sun.color.z);
  glUniform3f(lit_.skyAmbient, sun.skyAmbient.x, sun.skyAmbient.y, sun.skyAmbient.z);
  glUniform3f(lit_.groundAmbient, sun.groundAmbient.x, sun.groundAmbient.y, sun.groundAmbient.z);
  glUniform3f(lit_.eye, plan.view.eye.x, plan.view.eye.y, plan.view.eye.z);
  Vec3 fog = Horizon(plan.view.background);
  glUniform3f(lit_.fogColor, fog.x, fog.y, fog.z);
  float far = std::max(plan.view.farPlane, 1.f);
  glUniform2f(lit_.fogRange, far * 0.35f, far);

  const Material* currentMat = reinterpret_cast<const Material*>(1);
  bool currentMirror = false;
  glFrontFace(kFrontFace);
  size_t i = 0;
  while (i < draws.size()) {
    const MeshDraw& first = draws[i];
    size_t j = i + 1;
    // Transparent layers keep their own order; opaque runs of one mesh and material go at once.
    if (!transparent)
      while (j < draws.size() && draws[j].batchMeshPtr() == first.batchMeshPtr() &&
             draws[j].batchMaterial == first.batchMaterial && draws[j].mirrored == first.mirrored)
        ++j;
    const Material* mat = first.batchMaterial;
    // A layer of zero alpha (dirt washed off, no soap yet) blends to nothing: its colour scales
    // the texture's alpha, and it writes no depth.
    if (transparent && mat && mat->color().a <= 0) {
      stats.meshDraws += int(j - i);
      i = j;
      continue;
    }
    if (mat != currentMat) {
      SetMaterial(mat, cache);
      currentMat = mat;
    }
    if (first.mirrored != currentMirror) {
      glFrontFace(first.mirrored ? kMirroredFrontFace : kFrontFace);
      currentMirror = first.mirrored;
    }
    const GpuCache::MeshEntry& e = cache.BindMesh(first.batchMesh ? *first.batchMesh : *first.mesh);
    GLsizei count = GLsizei(j - i);
    if (e.indexCount > 0) {
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      const GLsizei stride = kInstanceFloats * sizeof(float);
      const size_t base = (firstInstance + i) * kInstanceFloats * sizeof(float);
      for (int k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(3 + k);
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
        glVertexAttribDivisor(3 + k, 1);
      }
      for (int k = 0; k < 3; ++k) {
        glEnableVertexAttribArray(7 + k);
        glVertexAttribPointer(7 + k, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + k * 3) * sizeof(float)));
        glVertexAttribDivisor(7 + k, 1);
      }
      glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++stats.drawCalls;
      if (count > 1) ++stats.instancedGroups;
      stats.triangles += long(e.indexCount / 3) * count;
    }
    stats.meshDraws += int(count);
    i = j;
  }
  glFrontFace(kFrontFace);
}

void SceneRenderer::DrawShadows(const FramePlan& plan, RenderStats& stats) {
  if (plan.shadows.empty()) return;
  dynData_.clear();
  for (const ShadowBlob& b : plan.shadows) {
    Vec4 c(0, 0, 0, b.alpha);
    Vec3 p00 = b.center - b.axisX - b.axisZ, p10 = b.center + b.axisX - b.axisZ;
    Vec3 p11 = b.center + b.axisX + b.axisZ, p01 = b.center - b.axisX + b.axisZ;
    PushDyn(dynData_, p00, 0, 0, c);
    PushDyn(dynData_, p10, 1, 0, c);
    PushDyn(dynData_, p11, 1, 1, c);
    PushDyn(dynData_, p00, 0, 0, c);
    PushDyn(dynData_, p11, 1, 1, c);
    PushDyn(dynData_, p01, 0, 1, c);
  }
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynData_.size() * sizeof(float)), dynData_.data(), GL_STREAM_DRAW);
  glUseProgram(blob_);
  glUniformMatrix4fv(blobViewProj_, 1, GL_FALSE, &plan.view.viewProjection[0][0]);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(dynData_.size() / kDynFloats));
  ++stats.drawCalls;
}

void SceneRenderer::DrawParticles(const FramePlan& plan, GpuCache&, RenderStats& stats) {
  if (plan.particles.empty()) return;
  dynData_.clear();
  Vec3 right = plan.view.right, up = plan.view.up;
  for (const ParticleSystem* s : plan.particles) {
    for (const Particle& p : s->particles()) {
      float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
      Vec4 c(p.color.r, p.color.g, p.color.b, p.color.a * (1.f - life * life));
      float h = p.size * 0.5f;
      Vec3 r = right * h, u = up * h;
      Vec3 a = p.position - r - u, b = p.position + r - u, cc = p.position + r + u, d = p.position - r + u;
      PushDyn(dynData_, a, 0, 0, c);
      PushDyn(dynData_, b, 1, 0, c);
      PushDyn(dynData_, cc, 1, 1, c);
      PushDyn(dynData_, a, 0, 0, c);
      PushDyn(dynData_, cc, 1, 1, c);
      PushDyn(dynData_, d, 0, 1, c);
    }
  }
  if (dynData_.empty()) return;
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynData_.size() * sizeof(float)), dynData_.data(), GL_STREAM_DRAW);
  glUseProgram(particle_);
  glUniformMatrix4fv(particleViewProj_, 1, GL_FALSE, &plan.view.viewProjection[0][0]);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(dynData_.size() / kDynFloats));
  ++stats.drawCalls;
}

void SceneRenderer::Draw(const FramePlan& plan, int width, int height, GpuCache& cache, RenderStats& stats) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  UploadInstances(plan);
  DrawMeshes(plan, plan.opaque, 0, false, cache, stats);

  // The sky fills what the bodies left at the cleared depth.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawBackdrop(plan);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);

  // Everything after the bodies blends and leaves the depth buffer as the bodies wrote it.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  DrawShadows(plan, stats);
  glEnable(GL_CULL_FACE);
  // Layers lie exactly on their bodies: LEQUAL plus the offset keeps them in front.
  glDepthFunc(GL_LEQUAL);
  DrawMeshes(plan, plan.transparent, plan.opaque.size(), true, cache, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  DrawParticles(plan, cache, stats);

  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  stats.culled = plan.culled;
}

}  // namespace platform::render
