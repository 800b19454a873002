#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <sched.h>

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
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;  // metres along the normal the map is read at
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vVertexColor;
out vec4 vShadow;
out vec3 vLocal;  // the body's own space, in metres
flat out vec3 vLocalNormal;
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
  vLocal = aPos * vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
  vLocalNormal = aNormal;
  float nl = length(vNormal);
  vec3 n = nl > 1e-5 ? vNormal / nl : vec3(0.0, 1.0, 0.0);
  vShadow = uShadowMatrix * vec4(w.xyz + n * uShadowOffset, 1.0);
  gl_Position = uViewProj * w;
}
)";

// Surfaces: 1 grass, 2 asphalt, 3 concrete in world space; 4 mud and 5 foam, layers over a body in
// its own space, where the layer's alpha says how much of the body they cover. The noise texture
// holds four tiling patterns: r broad and g fine value noise, b round cells, a grain. Each surface
// and each shadow filter is a program of its own (SURFACE, SHADOW_TAPS): a software rasteriser
// runs both sides of a branch, so what a draw does not need is left out rather than skipped; an
// untextured draw (TEXTURED 0) reads no main texture.
const char* kLitFs = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vVertexColor;
#if SHADOW_TAPS > 0
in vec4 vShadow;
uniform highp sampler2DShadow uShadow;
uniform float uShadowTexel;  // one texel in map units
#endif
#if SURFACE >= 4
in vec3 vLocal;
flat in vec3 vLocalNormal;
#endif
flat in vec4 vColor;
flat in float vLighting;
uniform sampler2D uTex;
uniform sampler2D uNoise;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 oColor;
#if SHADOW_TAPS > 0
float Sun() {
  vec3 p = vShadow.xyz / vShadow.w;
  float t = uShadowTexel;
  p.z -= t * 0.5;
  // Outside the map, lit; inside, a hardware 2x2 compare per tap.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
#if SHADOW_TAPS == 1
  float s = texture(uShadow, p);
#elif SHADOW_TAPS < 9
  float s = 0.25 * (texture(uShadow, p + vec3(-0.5 * t, -0.5 * t, 0.0)) + texture(uShadow, p + vec3(0.5 * t, -0.5 * t, 0.0)) +
                    texture(uShadow, p + vec3(-0.5 * t, 0.5 * t, 0.0)) + texture(uShadow, p + vec3(0.5 * t, 0.5 * t, 0.0)));
#else
  float s = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) s += texture(uShadow, p + vec3(float(x) * t, float(y) * t, 0.0));
  s /= 9.0;
#endif
  return mix(1.0, s, inside);
}
#endif
vec4 Pattern(vec4 base) {
#if SURFACE == 1
  // One read: r broad patches, g tufts, a grain.
  vec4 n = texture(uNoise, vWorld.xz * 0.035);
  vec3 c = base.rgb * (0.78 + 0.3 * n.r) * (0.86 + 0.2 * n.g + 0.08 * n.a);
  return vec4(mix(c, c * vec3(1.18, 1.1, 0.7), smoothstep(0.55, 0.8, n.r) * 0.5), base.a);
#elif SURFACE == 2
  // r wide stains, g patches, a the grain of the stones.
  vec4 n = texture(uNoise, vWorld.xz * 0.05);
  return vec4(base.rgb * (0.86 + 0.22 * n.a + 0.1 * n.g) * (1.08 - 0.22 * smoothstep(0.5, 0.85, n.r)), base.a);
#elif SURFACE == 3
  vec4 n = texture(uNoise, vWorld.xz * 0.12);
  return vec4(base.rgb * (0.9 + 0.12 * n.r + 0.06 * n.a), base.a);
#elif SURFACE >= 4
  // The body-space plane the pattern lies in: the one the face looks out of.
  vec3 a = abs(vLocalNormal);
  vec2 q = a.y >= a.x && a.y >= a.z ? vLocal.xz : (a.x >= a.z ? vLocal.zy : vLocal.xy);
#if SURFACE == 4
  vec4 n = texture(uNoise, q * 0.45);
  float field = n.r * 0.65 + n.g * 0.35;
#else
  vec4 n = texture(uNoise, q * 1.3);
  float field = n.r * 0.45 + n.b * 0.55;
#endif
  // Where the field stands above 1 - alpha the layer covers: thin dirt is a few splashes.
  float t = 1.0 - clamp(base.a * 1.15, 0.0, 1.0);
  float cover = smoothstep(t - 0.06, t + 0.06, field);
#if SURFACE == 4
  vec3 mud = base.rgb * (0.7 + 0.55 * n.g) * (0.85 + 0.3 * n.a);
  return vec4(mud, cover * clamp(base.a * 1.6 + 0.45, 0.0, 1.0));
#else
  vec3 foam = mix(vec3(0.8, 0.86, 0.94), vec3(1.0), smoothstep(0.3, 0.7, n.b)) * base.rgb;
  return vec4(foam, cover * clamp(base.a * 1.4 + 0.5, 0.0, 1.0));
#endif
#else
  return base;
#endif
}
vec4 Paint() {
#if TEXTURED
  return texture(uTex, vUv);
#else
  return vec4(1.0);
#endif
}
void main() {
#if SURFACE >= 4
  // Mud and foam lie over the body in their own colour, whatever the paint under them.
  vec4 base = Pattern(Paint() * vColor);
#else
  vec4 base = Pattern(Paint() * vColor * vVertexColor);
#endif
  vec3 n = vNormal;
  float len = length(n);
  n = len > 1e-5 ? n / len : vec3(0.0, 1.0, 0.0);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uSunDir), 0.0);
#if SHADOW_TAPS > 0
  ndl *= Sun();
#endif
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = mix(base.rgb, base.rgb * (ambient + uSunColor * ndl), vLighting);
  float d = length(vWorld - uEye);
  float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  oColor = vec4(mix(lit, uFogColor, fog * fog), base.a);
}
)";

// The shadow map: depth only, from the sun.
const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0)); }
)";
const char* kDepthFs = R"(
void main() {}
)";

// The sky is a grid over the whole screen at the far plane, drawn after the bodies so that only
// the pixels it shows are filled. Its shade is worked out at the grid's corners and blended
// across each cell's two triangles; the far plane unprojects affinely, so a corner's view ray is a
// sum of three uniforms. The vertices come from their index alone: no buffer.
constexpr int kSkyCells = 16;

const char* kSkyVs = R"(
uniform vec3 uRay0;  // the view ray at the screen's centre, and its change per unit across
uniform vec3 uRayX;
uniform vec3 uRayY;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uCells;
out vec3 vColor;
vec3 Shade(vec2 p) {
  vec3 dir = normalize(uRay0 + uRayX * p.x + uRayY * p.y);
  if (dir.y >= 0.0) return mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.55));
  return mix(uHorizon, uGround, clamp(-dir.y * 12.0, 0.0, 1.0));
}
void main() {
  // Six vertices a cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
  int cx = cell - (cell / uCells) * uCells, cy = cell / uCells;
  vec2 g = vec2(float(cx + (corner == 1 || corner == 2 || corner == 4 ? 1 : 0)),
                float(cy + (corner == 2 || corner == 4 || corner == 5 ? 1 : 0)));
  vec2 p = g / float(uCells) * 2.0 - 1.0;
  vColor = Shade(p);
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
// A mirroring model matrix reverses the winding, so such bodies need the opposite setting or their
// outer faces would be culled.
constexpr GLenum kMirroredFrontFace = GL_CCW;

// Per instance: model matrix (16), normal matrix (9, lighting after its first column), colour (4),
// UV scale and offset (4).
constexpr int kInstanceFloats = 34;
constexpr int kDrawsPerFlush = 4;
constexpr int kHandOverCores = 4;
// Position 3, UV 2, colour 4. PushDyn's order, the stride and offsets in Init and the vertex
// counts of both draws depend on it.
constexpr int kDynFloats = 9;

void PushDyn(std::vector<float>& v, Vec3 p, float u, float w, const Vec4& c) {
  v.insert(v.end(), {p.x, p.y, p.z, u, w, c.x, c.y, c.z, c.w});
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}
float Unit(uint32_t h) { return float(h & 0xffffu) / 65535.f; }

// Value noise that tiles every `period` lattice cells across `size` texels.
float ValueNoise(int x, int y, int size, int period, uint32_t seed) {
  float fx = float(x) * float(period) / float(size), fy = float(y) * float(period) / float(size);
  int ix = int(fx), iy = int(fy);
  float tx = fx - float(ix), ty = fy - float(iy);
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto at = [&](int i, int j) { return Unit(Hash(uint32_t(i % period), uint32_t(j % period), seed)); };
  float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(int x, int y, int size, int period, int octaves, uint32_t seed) {
  float sum = 0, weight = 0, w = 1;
  for (int o = 0; o < octaves; ++o, period *= 2, w *= 0.5f) {
    sum += ValueNoise(x, y, size, period, seed + uint32_t(o)) * w;
    weight += w;
  }
  return sum / weight;
}

// Round cells: 1 at a cell's seed point, falling to 0 at about the distance to the next one.
float Cells(int x, int y, int size, int cells, uint32_t seed) {
  float cell = float(size) / float(cells);
  int cx = int(float(x) / cell), cy = int(float(y) / cell);
  float best = 1e9f;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      uint32_t h = Hash(uint32_t((gx + cells) % cells), uint32_t((gy + cells) % cells), seed);
      float px = (float(gx) + 0.15f + 0.7f * Unit(h)) * cell, py = (float(gy) + 0.15f + 0.7f * Unit(h >> 16)) * cell;
      best = std::min(best, std::hypot(px - float(x), py - float(y)));
    }
  return std::clamp(1 - best / (cell * 0.75f), 0.f, 1.f);
}

// The patterns the lit pass reads (see kLitFs), tiling across the texture.
std::vector<uint8_t> NoiseTexels(int size) {
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
  auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = byte((Fbm(x, y, size, 4, 4, 11) - 0.5f) * 1.6f + 0.5f);
      p[1] = byte((Fbm(x, y, size, 16, 3, 23) - 0.5f) * 1.6f + 0.5f);
      p[2] = byte(Cells(x, y, size, 16, 37));
      p[3] = byte(Unit(Hash(uint32_t(x), uint32_t(y), 41)));
    }
  return px;
}
constexpr int kNoiseSize = 128;

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (GLuint p : {sky_, blob_, particle_, depth_})
    if (p) glDeleteProgram(p);
  for (auto& row : lits_)
    for (auto& pair : row)
      for (Lit& l : pair)
        if (l.program) glDeleteProgram(l.program);
  FreeTarget();
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (noiseTex_) glDeleteTextures(1, &noiseTex_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
  if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool SceneRenderer::Init(std::string* error) {
  // The plain program is built now, so that a driver that refuses the lit pass is found at once.
  Lit* plain = LitFor(0, 0, true, error);
  sky_ = gl::BuildProgram(kSkyVs, kSkyFs, error);
  blob_ = gl::BuildProgram(kDynVs, kBlobFs, error);
  particle_ = gl::BuildProgram(kDynVs, kParticleFs, error);
  depth_ = gl::BuildProgram(kDepthVs, kDepthFs, error);
  if (!plain || !sky_ || !blob_ || !particle_ || !depth_) return false;
  depthViewProj_ = glGetUniformLocation(depth_, "uViewProj");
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
  software_ = gl::IsSoftwareRenderer();
  // Each hand-over ends with all the rasteriser's threads meeting, one per core it may run on: on
  // a few cores that is cheap, on many cores of a busy machine the waits outweigh the overlap.
#ifdef __EMSCRIPTEN__
  handOver_ = false;  // a browser's WebGL has no rasteriser threads of ours to keep busy
#else
  cpu_set_t cpus;
  handOver_ = software_ && sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) <= kHandOverCores;
#endif
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  maxSamples_ = std::max(maxSamples_, 1);

  std::vector<uint8_t> noise = NoiseTexels(kNoiseSize);
  glGenTextures(1, &noiseTex_);
  glBindTexture(GL_TEXTURE_2D, noiseTex_);
  gl::UploadWithMips(kNoiseSize, kNoiseSize, noise.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);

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
  } kAttribs[] = {{3, 4, 0},  {4, 4, 4},  {5, 4, 8},   {6, 4, 12}, {7, 4, 16},
                  {8, 3, 20}, {9, 3, 23}, {10, 4, 26}, {11, 4, 30}};
  for (const auto& a : kAttribs) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + size_t(a.offset) * sizeof(float)));
    glVertexAttribDivisor(a.location, 1);
  }
}

// Halfway between the background and a pale grey. The sky's horizon and the fog both use it, so
// distant meshes fade towards the colour behind them.
static Vec3 Horizon(const Color& top) { return glm::mix(Vec3(top.r, top.g, top.b), Vec3(0.92f, 0.93f, 0.95f), 0.5f); }

void SceneRenderer::DrawBackdrop(const FramePlan& plan) {
  const Color& bg = plan.view.background;
  glUseProgram(sky_);
  Mat4 inv = glm::inverse(plan.view.viewProjection);
  auto ray = [&](float x, float y) {
    glm::vec4 a = inv * glm::vec4(x, y, -1, 1), b = inv * glm::vec4(x, y, 1, 1);
    return Vec3(b) / b.w - Vec3(a) / a.w;
  };
  Vec3 r0 = ray(0, 0), rx = ray(1, 0) - r0, ry = ray(0, 1) - r0;
  glUniform3f(skyRay0_, r0.x, r0.y, r0.z);
  glUniform3f(skyRayX_, rx.x, rx.y, rx.z);
  glUniform3f(skyRayY_, ry.x, ry.y, ry.z);
  glUniform1i(skyCells_, kSkyCells);
  glUniform3f(skyTop_, bg.r, bg.g, bg.b);
  Vec3 h = Horizon(bg);
  glUniform3f(skyHorizon_, h.x, h.y, h.z);
  glUniform3f(skyGround_, 0.34f, 0.36f, 0.33f);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kSkyCells * kSkyCells * 6);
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
  casterBatches_.clear();
  for (const MeshDraw& d : plan.opaque) add(d, opaqueBatches_, true);
  for (const MeshDraw& d : plan.casters) add(d, casterBatches_, true);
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

SceneRenderer::Lit* SceneRenderer::LitFor(int taps, int surface, bool textured, std::string* error) {
  taps = std::clamp(taps, 0, kTapChoices - 1);
  surface = std::clamp(surface, 0, kSurfaces - 1);
  Lit& l = lits_[size_t(taps)][size_t(surface)][textured ? 1 : 0];
  if (l.program) return &l;
  if (l.failed) return nullptr;
  static constexpr int kTaps[kTapChoices] = {0, 1, 4, 9};
  std::string defines = "#define SURFACE " + std::to_string(surface) + "\n#define SHADOW_TAPS " +
                        std::to_string(kTaps[taps]) + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
  std::string vs = defines + kLitVs, fs = defines + kLitFs;
  std::string why;
  l.program = gl::BuildProgram(vs.c_str(), fs.c_str(), &why);
  if (!l.program) {
    l.failed = true;
    if (error) *error = why;
    return nullptr;
  }
  GLuint p = l.program;
  l.viewProj = glGetUniformLocation(p, "uViewProj");
  l.sunDir = glGetUniformLocation(p, "uSunDir");
  l.sunColor = glGetUniformLocation(p, "uSunColor");
  l.skyAmbient = glGetUniformLocation(p, "uSkyAmbient");
  l.groundAmbient = glGetUniformLocation(p, "uGroundAmbient");
  l.eye = glGetUniformLocation(p, "uEye");
  l.fogColor = glGetUniformLocation(p, "uFogColor");
  l.fogRange = glGetUniformLocation(p, "uFogRange");
  l.shadowMatrix = glGetUniformLocation(p, "uShadowMatrix");
  l.shadowOffset = glGetUniformLocation(p, "uShadowOffset");
  l.shadowTexel = glGetUniformLocation(p, "uShadowTexel");
  gl::BindSampler(p, "uTex", 0);
  gl::BindSampler(p, "uNoise", 1);
  gl::BindSampler(p, "uShadow", 2);
  return &l;
}

void SceneRenderer::UseLit(Surface surface, bool textured) {
  Lit* l = LitFor(litTaps_, int(surface), textured, nullptr);
  if (!l) {
    if (!litFailReported_) {
      litFailReported_ = true;
      Log::Error("render: a surface program did not build; those surfaces draw plain");
    }
    l = LitFor(0, 0, true, nullptr);
  }
  glUseProgram(l->program);
  if (l->frame == litFrame_) return;
  // Each program gets the frame's values the first time the frame uses it.
  l->frame = litFrame_;
  const LitValues& v = litValues_;
  glUniformMatrix4fv(l->viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
  glUniform3f(l->sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
  glUniform3f(l->sunColor, v.sunColor.x, v.sunColor.y, v.sunColor.z);
  glUniform3f(l->skyAmbient, v.skyAmbient.x, v.skyAmbient.y, v.skyAmbient.z);
  glUniform3f(l->groundAmbient, v.groundAmbient.x, v.groundAmbient.y, v.groundAmbient.z);
  glUniform3f(l->eye, v.eye.x, v.eye.y, v.eye.z);
  glUniform3f(l->fogColor, v.fogColor.x, v.fogColor.y, v.fogColor.z);
  glUniform2f(l->fogRange, v.fogRange.x, v.fogRange.y);
  glUniformMatrix4fv(l->shadowMatrix, 1, GL_FALSE, &v.shadowMatrix[0][0]);
  glUniform1f(l->shadowOffset, v.shadowOffset);
  glUniform1f(l->shadowTexel, v.shadowTexel);
}

void SceneRenderer::DrawMeshes(const FramePlan& plan, const std::vector<Batch>& batches, GpuCache& cache,
                               RenderStats& stats) {
  if (batches.empty()) return;
  ++litFrame_;
  LitValues& v = litValues_;
  const SunSetup& sun = plan.sun;
  v.viewProj = plan.view.viewProjection;
  v.sunDir = sun.direction;
  v.sunColor = sun.color;
  v.skyAmbient = sun.skyAmbient;
  v.groundAmbient = sun.groundAmbient;
  v.eye = plan.view.eye;
  v.fogColor = Horizon(plan.view.background);
  // The haze is full where the draw distance leaves things out, so nothing pops in.
  float far = std::max(std::min(plan.view.farPlane, plan.quality.drawDistance), 1.f);
  v.fogRange = {far * 0.3f, far};
  bool shadowed = plan.quality.shadowMap && shadowTex_ && shadowSize_ > 0;
  int taps = plan.quality.shadowTaps;
  litTaps_ = !shadowed || taps <= 0 ? 0 : taps < 4 ? 1 : taps < 9 ? 2 : 3;
  v.shadowMatrix = sun.shadowMatrix;
  v.shadowOffset = shadowed ? sun.shadowTexel * 1.5f : 0.f;
  v.shadowTexel = shadowed ? 1.f / float(shadowSize_) : 0.f;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, noiseTex_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowed ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  DrawInstanced(batches, cache, stats, true);
  // The depth texture leaves its unit with the pass: a later program's plain sampler on that unit
  // (the UI's, which has one on every unit) would meet a shadow texture, which WebGL refuses to
  // draw with at all.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawInstanced(const std::vector<Batch>& batches, GpuCache& cache, RenderStats& stats,
                                  bool textured) {
  const Texture* currentTex = nullptr;
  bool texBound = false;
  bool currentMirror = false;
  bool programSet = false;
  Surface currentSurface = Surface::Plain;
  bool currentReads = false;
  int sinceFlush = 0;
  glFrontFace(kFrontFace);
  for (const Batch& b : batches) {
    const MeshDraw& first = *b.first;
    const bool reads = first.texture && first.material;
    if (textured && (!programSet || first.surface != currentSurface || reads != currentReads)) {
      UseLit(first.surface, reads);
      currentSurface = first.surface;
      currentReads = reads;
      programSet = true;
    }
    if (textured && (!texBound || first.texture != currentTex)) {
      GLuint id = reads ? cache.TextureId((*first.material)->mainTexture()) : cache.White();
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
    // A software rasteriser starts on a frame's triangles only when they are flushed to it; handed
    // over a few draws at a time, its threads draw while this thread shades and bins the next
    // ones (measured on two cores: about 2 ms a frame less than one hand-over at the end). The
    // shadow map goes over whole: handed over in parts it came out slower.
    if (handOver_ && textured && ++sinceFlush >= kDrawsPerFlush) {
      glFlush();
      sinceFlush = 0;
    }
    if (textured) {
      ++stats.drawCalls;
      if (b.count > 1) ++stats.instancedGroups;
      stats.triangles += long(e.indexCount / 3) * long(b.count);
    } else {
      ++stats.shadowDrawCalls;
      stats.shadowTriangles += long(e.indexCount / 3) * long(b.count);
    }
  }
  glFrontFace(kFrontFace);
}

bool SceneRenderer::PrepareShadowMap(int size) {
  if (shadowTex_ && shadowSize_ == size) return true;
  if (!shadowTex_) glGenTextures(1, &shadowTex_);
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    return false;
  }
  shadowSize_ = size;
  return true;
}

void SceneRenderer::DrawShadowMap(const FramePlan& plan, GpuCache& cache, RenderStats& stats) {
  // A driver without depth textures to draw into keeps the sun unshadowed rather than black.
  if (!PrepareShadowMap(std::clamp(plan.quality.shadowSize, 64, 4096))) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Only the faces turned to the sun: on a closed body they are the nearest to it, so the map is
  // the same as with both sides, for half the triangles and texels. The models are closed shells
  // and single faces (roofs, canopies, markings) look up, toward the sun. The offset keeps faces
  // off themselves.
  glEnable(GL_CULL_FACE);
  // The sun's view keeps the world's handedness (the camera's flips it), so the faces that look
  // at the sun reach the map wound as the lit pass's back faces.
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 4.f);
  glUseProgram(depth_);
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, &plan.sun.shadowViewProj[0][0]);
  DrawInstanced(casterBatches_, cache, stats, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::FreeTarget() {
  if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
  if (target_.resolveFbo) glDeleteFramebuffers(1, &target_.resolveFbo);
  for (GLuint rb : {target_.color, target_.depth, target_.resolveColor})
    if (rb) glDeleteRenderbuffers(1, &rb);
  target_ = Target{};
}

void SceneRenderer::BeginView(const QualitySetup& q, int width, int height) {
  int w = std::max(1, int(std::lround(float(width) * std::clamp(q.renderScale, 0.25f, 1.f))));
  int h = std::max(1, int(std::lround(float(height) * std::clamp(q.renderScale, 0.25f, 1.f))));
  int samples = std::clamp(q.samples, 1, maxSamples_);
  viewOffscreen_ = samples > 1 || w != width || h != height;
  viewWidth_ = width;
  viewHeight_ = height;
  if (viewOffscreen_ && (target_.width != w || target_.height != h || target_.samples != samples)) {
    FreeTarget();
    auto storage = [&](GLuint& rb, GLenum format, int n) {
      glGenRenderbuffers(1, &rb);
      glBindRenderbuffer(GL_RENDERBUFFER, rb);
      if (n > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, w, h);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    };
    glGenFramebuffers(1, &target_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    storage(target_.color, GL_RGBA8, samples);
    storage(target_.depth, GL_DEPTH_COMPONENT24, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 1) {
      glGenFramebuffers(1, &target_.resolveFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, target_.resolveFbo);
      storage(target_.resolveColor, GL_RGBA8, 1);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.resolveColor);
      ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (ok) {
      target_.width = w, target_.height = h, target_.samples = samples;
    } else {
      FreeTarget();
    }
  }
  // Without the target (a driver that refuses it) the view goes straight to the window.
  if (viewOffscreen_ && !target_.fbo) viewOffscreen_ = false;
  if (viewOffscreen_) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    viewWidth_ = w;
    viewHeight_ = h;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, viewWidth_, viewHeight_);
}

void SceneRenderer::EndView(int width, int height) {
  if (viewOffscreen_) {
    GLuint from = target_.fbo;
    if (target_.samples > 1) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
      glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, target_.width, target_.height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      from = target_.resolveFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = target_.width == width && target_.height == height;
    glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
}

void SceneRenderer::DrawShadows(const FramePlan& plan, RenderStats& stats) {
  if (plan.shadows.empty()) return;
  dynData_.clear();
  for (const ShadowBlob& b : plan.shadows) {
    Vec4 c(0, 0, 0, b.alpha);
    // The axes are half-extents, and the two triangles share the edge from p00 to p11. UVs from 0
    // to 1 make the circle where the blob fades out touch the quad's edges.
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
      Color pc = p.colorNow();
      Vec4 c(pc.r, pc.g, pc.b, pc.a);
      float h = p.sizeNow() * 0.5f;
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
  QualitySetup drawn = software_ ? ForSoftwareRenderer(plan.quality) : plan.quality;
  PartClock clock(stats.timed);
  FrameTimes& t = stats.times;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  clock.Lap(t.backdrop);
  UploadInstances(plan, stats);
  clock.Lap(t.instances);
  if (plan.quality.shadowMap) DrawShadowMap(plan, cache, stats);
  clock.Lap(t.meshes);

  BeginView(drawn, width, height);
  stats.viewWidth = viewWidth_;
  stats.viewHeight = viewHeight_;
  stats.samples = viewOffscreen_ ? target_.samples : 1;
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  clock.Lap(t.backdrop);
  DrawMeshes(plan, opaqueBatches_, cache, stats);
  clock.Lap(t.meshes);

  // The sky fills what the bodies left at the cleared depth.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawBackdrop(plan);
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
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  stats.culled = plan.culled;
  // What the view holds goes to the GPU now (a software rasteriser's threads start on it), so that
  // the caller's own work before Present runs alongside.
  if (handOver_ || !software_) glFlush();
  clock.Lap(t.backdrop);
}

void SceneRenderer::Present(int width, int height) { EndView(width, height); }

}  // namespace platform::render
