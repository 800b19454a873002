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
layout(location = 7) in vec4 aNrm0;  // w: lighting (0 unlit)
layout(location = 8) in vec3 aNrm1;
layout(location = 9) in vec3 aNrm2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aUvTransform;
layout(location = 12) in vec4 aVertexColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vVertexColor;
flat out vec4 vColor;
flat out float vLighting;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(aNrm0.xyz, aNrm1, aNrm2) * aNormal;
  vUv = aUv * aUvTransform.xy + aUvTransform.zw;
  vColor = aColor;
  vVertexColor = aVertexColor;
  vLighting = aNrm0.w;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vVertexColor;
flat in vec4 vColor;
flat in float vLighting;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 oColor;
void main() {
  vec4 base = texture(uTex, vUv) * vColor * vVertexColor;
  vec3 n = vNormal;
  float len = length(n);
  n = len > 1e-5 ? n / len : vec3(0.0, 1.0, 0.0);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uSunDir), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = mix(base.rgb, base.rgb * (ambient + uSunColor * ndl), vLighting);
  float d = length(vWorld - uEye);
  float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  oColor = vec4(mix(lit, uFogColor, fog * fog), base.a);
}
)";

// The sky is one triangle over the whole screen, drawn at the far plane after the bodies so that
// only the pixels it shows are filled. Its shade is worked out at the corners of a coarse screen
// grid and blended across each cell's two triangles, as a grid of vertices would be; the far
// plane unprojects affinely, so a corner's view ray is a sum of three uniforms.
constexpr float kSkyCells = 16;

const char* kSkyVs = R"(
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
uniform vec2 uViewport;
uniform vec3 uRay0;  // the view ray at the screen's centre, and its change per unit across
uniform vec3 uRayX;
uniform vec3 uRayY;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uCells;
layout(location = 0) out vec4 oColor;
vec3 Shade(vec2 cell) {
  vec2 p = cell / uCells * 2.0 - 1.0;
  vec3 dir = normalize(uRay0 + uRayX * p.x + uRayY * p.y);
  if (dir.y >= 0.0) return mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.55));
  return mix(uHorizon, uGround, clamp(-dir.y * 12.0, 0.0, 1.0));
}
void main() {
  vec2 g = gl_FragCoord.xy / uViewport * uCells;
  vec2 cell = floor(g), f = g - cell;
  vec3 c00 = Shade(cell), c11 = Shade(cell + 1.0), c;
  // Two triangles per cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  if (f.x >= f.y) {
    vec3 c10 = Shade(cell + vec2(1.0, 0.0));
    c = c00 + (c10 - c00) * f.x + (c11 - c10) * f.y;
  } else {
    vec3 c01 = Shade(cell + vec2(0.0, 1.0));
    c = c00 + (c11 - c01) * f.x + (c01 - c00) * f.y;
  }
  oColor = vec4(c, 1.0);
}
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

// Per instance: model matrix (16), normal matrix (9, lighting after its first column), colour (4),
// UV scale and offset (4).
constexpr int kInstanceFloats = 34;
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
  lit_.sunDir = glGetUniformLocation(p, "uSunDir");
  lit_.sunColor = glGetUniformLocation(p, "uSunColor");
  lit_.skyAmbient = glGetUniformLocation(p, "uSkyAmbient");
  lit_.groundAmbient = glGetUniformLocation(p, "uGroundAmbient");
  lit_.eye = glGetUniformLocation(p, "uEye");
  lit_.fogColor = glGetUniformLocation(p, "uFogColor");
  lit_.fogRange = glGetUniformLocation(p, "uFogRange");
  gl::BindSampler(p, "uTex", 0);
  skyViewport_ = glGetUniformLocation(sky_, "uViewport");
  skyRay0_ = glGetUniformLocation(sky_, "uRay0");
  skyRayX_ = glGetUniformLocation(sky_, "uRayX");
  skyRayY_ = glGetUniformLocation(sky_, "uRayY");
  skyCells_ = glGetUniformLocation(sky_, "uCells");
  skyTop_ = glGetUniformLocation(sky_, "uTop");
  skyHorizon_ = glGetUniformLocation(sky_, "uHorizon");
  skyGround_ = glGetUniformLocation(sky_, "uGround");
  blobViewProj_ = glGetUniformLocation(blob_, "uViewProj");
  particleViewProj_ = glGetUniformLocation(particle_, "uViewProj");

  // Without a first-instance draw (before GL 4.2, and on ES) each batch re-points the layout.
  static uint64_t renderers = 0;
  layoutStamp_ = ++renderers;
  baseInstance_ = !gl::IsEs() && (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance"));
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

void SceneRenderer::PointInstances(size_t base) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // Locations 3-6 the model matrix, 7 and 11 four floats each, 8 and 9 three.
  static constexpr struct {
    GLuint location;
    GLint size;
    int offset;
  } kAttribs[] = {{3, 4, 0}, {4, 4, 4}, {5, 4, 8}, {6, 4, 12}, {7, 4, 16},
                  {8, 3, 20}, {9, 3, 23}, {10, 4, 26}, {11, 4, 30}};
  for (const auto& a : kAttribs) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + size_t(a.offset) * sizeof(float)));
    glVertexAttribDivisor(a.location, 1);
  }
}

static Vec3 Horizon(const Color& top) { return glm::mix(Vec3(top.r, top.g, top.b), Vec3(0.92f, 0.93f, 0.95f), 0.5f); }

void SceneRenderer::DrawBackdrop(const FramePlan& plan, int width, int height) {
  const Color& bg = plan.view.background;
  glUseProgram(sky_);
  Mat4 inv = glm::inverse(plan.view.viewProjection);
  auto ray = [&](float x, float y) {
    glm::vec4 a = inv * glm::vec4(x, y, -1, 1), b = inv * glm::vec4(x, y, 1, 1);
    return Vec3(b) / b.w - Vec3(a) / a.w;
  };
  Vec3 r0 = ray(0, 0), rx = ray(1, 0) - r0, ry = ray(0, 1) - r0;
  glUniform2f(skyViewport_, float(std::max(width, 1)), float(std::max(height, 1)));
  glUniform3f(skyRay0_, r0.x, r0.y, r0.z);
  glUniform3f(skyRayX_, rx.x, rx.y, rx.z);
  glUniform3f(skyRayY_, ry.x, ry.y, ry.z);
  glUniform1f(skyCells_, kSkyCells);
  glUniform3f(skyTop_, bg.r, bg.g, bg.b);
  Vec3 h = Horizon(bg);
  glUniform3f(skyHorizon_, h.x, h.y, h.z);
  glUniform3f(skyGround_, 0.34f, 0.36f, 0.33f);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::UploadInstances(const FramePlan& plan, RenderStats& stats) {
  // One upload a frame for every mesh draw, in batch order, so that each batch reads one run.
  instanceData_.clear();
  opaqueBatches_.clear();
  transparentBatches_.clear();
  uint32_t next = 0;
  auto add = [&](const MeshDraw& d, std::vector<Batch>& batches, bool merge) {
    if (merge && !batches.empty() && batches.back().first->SameBatch(d)) {
      ++batches.back().count;
    } else {
      batches.push_back({&d, next, 1});
    }
    ++next;
    size_t at = instanceData_.size();
    instanceData_.resize(at + kInstanceFloats);
    float* out = &instanceData_[at];
    Mat4 m = d.model;
    m[0] *= d.batchScale.x;
    m[1] *= d.batchScale.y;
    m[2] *= d.batchScale.z;
    std::copy(&m[0][0], &m[0][0] + 16, out);
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    out[16] = nm[0][0], out[17] = nm[0][1], out[18] = nm[0][2], out[19] = d.lighting;
    std::copy(&nm[1][0], &nm[1][0] + 6, out + 20);
    out[26] = d.color.r, out[27] = d.color.g, out[28] = d.color.b, out[29] = d.color.a;
    std::copy(&d.uvTransform[0], &d.uvTransform[0] + 4, out + 30);
  };
  for (const MeshDraw& d : plan.opaque) add(d, opaqueBatches_, true);
  for (const MeshDraw& d : plan.transparent) {
    // A layer of zero alpha (dirt washed off, no soap yet) blends to nothing: its colour scales
    // the texture's alpha, and it writes no depth. Layers on either side still draw in order.
    if (d.color.a <= 0 && d.material) continue;
    add(d, transparentBatches_, true);
  }
  stats.meshDraws += int(plan.opaque.size() + plan.transparent.size());
  if (instanceData_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  GLsizeiptr bytes = GLsizeiptr(instanceData_.size() * sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, instanceData_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::DrawMeshes(const FramePlan& plan, const std::vector<Batch>& batches, GpuCache& cache,
                               RenderStats& stats) {
  if (batches.empty()) return;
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

  glActiveTexture(GL_TEXTURE0);
  const Texture* currentTex = nullptr;
  bool texBound = false;
  bool currentMirror = false;
  glFrontFace(kFrontFace);
  for (const Batch& b : batches) {
    const MeshDraw& first = *b.first;
    if (!texBound || first.texture != currentTex) {
      GLuint id = first.texture && first.material ? cache.TextureId((*first.material)->mainTexture()) : cache.White();
      glBindTexture(GL_TEXTURE_2D, id);
      currentTex = first.texture;
      texBound = true;
    }
    if (first.mirrored != currentMirror) {
      glFrontFace(first.mirrored ? kMirroredFrontFace : kFrontFace);
      currentMirror = first.mirrored;
    }
    GpuCache::MeshEntry& e = cache.BindMesh(first.batchMesh ? *first.batchMesh : *first.mesh);
    if (e.indexCount <= 0) continue;
    if (baseInstance_) {
      // The layout points at the buffer's start once per vertex array; each batch then names its
      // first instance, so the driver does not revalidate the layout on every draw.
      if (e.instanceLayout != layoutStamp_) {
        PointInstances(0);
        e.instanceLayout = layoutStamp_;
      }
      glDrawElementsInstancedBaseInstance(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count),
                                          b.firstInstance);
    } else {
      PointInstances(size_t(b.firstInstance) * kInstanceFloats * sizeof(float));
      glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    }
    ++stats.drawCalls;
    if (b.count > 1) ++stats.instancedGroups;
    stats.triangles += long(e.indexCount / 3) * long(b.count);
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
  PartClock clock(stats.timed);
  FrameTimes& t = stats.times;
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
  clock.Lap(t.backdrop);
  UploadInstances(plan, stats);
  clock.Lap(t.instances);
  DrawMeshes(plan, opaqueBatches_, cache, stats);
  clock.Lap(t.meshes);

  // The sky fills what the bodies left at the cleared depth.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawBackdrop(plan, width, height);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  clock.Lap(t.backdrop);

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
  DrawMeshes(plan, transparentBatches_, cache, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  DrawParticles(plan, cache, stats);
  clock.Lap(t.meshes);

  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  stats.culled = plan.culled;
  clock.Lap(t.backdrop);
}

}  // namespace platform::render
