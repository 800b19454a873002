// Draws a FramePlan with OpenGL: the sun's shadow map (medium and high quality), opaque meshes
// (instanced when they share mesh and material) with their surface patterns, the sky, blob
// shadows (low quality), transparent layers, particles. The 3D view is drawn into a target of its
// own where the quality asks for multisampling or a lower resolution, then scaled onto the window.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/render/frame_plan.h"
#include "platform/render/gl_util.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/render_stats.h"

namespace platform::render {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the programs; false and *error when the driver refuses one.
  bool Init(std::string* error);
  // Draws the 3D view; Present then puts it on the window (scaled up when drawn smaller), and the
  // window's own drawing (the UI) comes after that.
  void Draw(const FramePlan& plan, int width, int height, GpuCache& cache, RenderStats& stats);
  void Present(int width, int height);
  bool software() const { return software_; }

 private:
  // One lit program per shadow filter (none, 1, 4 or 9 taps), surface pattern and whether the
  // draw reads a texture, built when first used.
  static constexpr int kTapChoices = 4;
  static constexpr int kSurfaces = 6;
  struct Lit {
    GLuint program = 0;
    bool failed = false;
    uint64_t frame = 0;  // the lit pass whose values it holds
    GLint viewProj = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, eye = -1, fogColor = -1,
          fogRange = -1, shadowMatrix = -1, shadowOffset = -1, shadowTexel = -1;
  };
  struct LitValues {
    Mat4 viewProj{1.f}, shadowMatrix{1.f};
    Vec3 sunDir{0}, sunColor{0}, skyAmbient{0}, groundAmbient{0}, eye{0}, fogColor{0};
    Vec2 fogRange{0};
    float shadowOffset = 0, shadowTexel = 0;
  };
  // An off-screen target for the 3D view: multisampled where asked, resolved into `resolve`.
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int width = 0, height = 0, samples = 0;
  };
  // A run of instances drawn in one call.
  struct Batch {
    const MeshDraw* first;
    uint32_t firstInstance;
    uint32_t count;
  };
  Lit* LitFor(int taps, int surface, bool textured, std::string* error);
  void UseLit(Surface surface, bool textured);
  void DrawBackdrop(const FramePlan& plan);
  void UploadInstances(const FramePlan& plan, RenderStats& stats);
  // Points the instance attributes of the bound vertex array at the instance buffer from base on.
  void PointInstances(size_t base);
  void DrawMeshes(const FramePlan& plan, const std::vector<Batch>& batches, GpuCache& cache, RenderStats& stats);
  void DrawShadows(const FramePlan& plan, RenderStats& stats);
  void DrawParticles(const FramePlan& plan, GpuCache& cache, RenderStats& stats);
  void DrawShadowMap(const FramePlan& plan, GpuCache& cache, RenderStats& stats);
  // textured: the lit pass; otherwise the shadow map's (counted apart).
  void DrawInstanced(const std::vector<Batch>& batches, GpuCache& cache, RenderStats& stats, bool textured);
  bool PrepareShadowMap(int size);
  // Binds the 3D view's target (0 when drawing straight into the window) and sets the viewport.
  void BeginView(const QualitySetup& q, int width, int height);
  void EndView(int width, int height);
  void FreeTarget();

  std::array<std::array<std::array<Lit, 2>, kSurfaces>, kTapChoices> lits_{};
  LitValues litValues_;
  uint64_t litFrame_ = 0;
  int litTaps_ = 0;
  bool litFailReported_ = false;
  GLuint sky_ = 0;
  GLint skyRay0_ = -1, skyRayX_ = -1, skyRayY_ = -1, skyCells_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1;
  GLuint blob_ = 0;
  GLint blobViewProj_ = -1;
  GLuint depth_ = 0;
  GLint depthViewProj_ = -1;
  GLuint noiseTex_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  Target target_;
  bool viewOffscreen_ = false;
  int viewWidth_ = 0, viewHeight_ = 0;  // of what the 3D view is drawn into
  int maxSamples_ = 1;
  bool software_ = false;  // a software rasteriser (ForSoftwareRenderer)
  bool handOver_ = false;  // the lit pass goes to the rasteriser a few draws at a time
  GLuint particle_ = 0;
  GLint particleViewProj_ = -1;
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  bool baseInstance_ = false;
  uint64_t layoutStamp_ = 0;        // names this renderer's instance buffer in GpuCache::MeshEntry
  GLuint dynVao_ = 0, dynVbo_ = 0;  // shadows and particles: position, uv, colour
  std::vector<float> instanceData_;
  std::vector<Batch> opaqueBatches_, transparentBatches_, casterBatches_;
  std::vector<float> dynData_;
};

}  // namespace platform::render
