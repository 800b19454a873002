// Draws a FramePlan with OpenGL: sky and ground backdrop, opaque meshes (instanced when they
// share mesh and material), blob shadows, transparent layers, particles.
#pragma once

#include <string>
#include <vector>

#include "platform/render/frame_plan.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/gl_util.h"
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
  void Draw(const FramePlan& plan, int width, int height, GpuCache& cache, RenderStats& stats);

 private:
  struct Lit {
    GLuint program = 0;
    GLint viewProj = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, eye = -1, fogColor = -1,
          fogRange = -1;
  };
  // A run of instances drawn in one call.
  struct Batch {
    const MeshDraw* first;
    uint32_t firstInstance;
    uint32_t count;
  };
  void DrawBackdrop(const FramePlan& plan, int width, int height);
  void UploadInstances(const FramePlan& plan, RenderStats& stats);
  // Points the instance attributes of the bound vertex array at the instance buffer from base on.
  void PointInstances(size_t base);
  void DrawMeshes(const FramePlan& plan, const std::vector<Batch>& batches, GpuCache& cache, RenderStats& stats);
  void DrawShadows(const FramePlan& plan, RenderStats& stats);
  void DrawParticles(const FramePlan& plan, GpuCache& cache, RenderStats& stats);

  Lit lit_;
  GLuint sky_ = 0;
  GLint skyViewport_ = -1, skyRay0_ = -1, skyRayX_ = -1, skyRayY_ = -1, skyCells_ = -1, skyTop_ = -1, skyHorizon_ = -1,
        skyGround_ = -1;
  GLuint blob_ = 0;
  GLint blobViewProj_ = -1;
  GLuint particle_ = 0;
  GLint particleViewProj_ = -1;
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  bool baseInstance_ = false;
  uint64_t layoutStamp_ = 0;  // names this renderer's instance buffer in GpuCache::MeshEntry
  GLuint dynVao_ = 0, dynVbo_ = 0;  // shadows and particles: position, uv, colour
  std::vector<float> instanceData_;
  std::vector<Batch> opaqueBatches_, transparentBatches_;
  std::vector<float> dynData_;
};

}  // namespace platform::render
