// Draws a UiMesh over the 3D view: one draw per batch, scissored to its clip.
#pragma once

#include <string>

#include "platform/render/font.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_painter.h"

namespace platform::render {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(std::string* error);
  void Draw(const UiMesh& mesh, GlyphAtlas& atlas, GpuCache& cache, int width, int height, RenderStats& stats);

 private:
  void SyncAtlas(GlyphAtlas& atlas);

  GLuint program_ = 0;
  GLint screen_ = -1, coverage_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint atlasTex_ = 0;
  int atlasSize_ = 0;
};

}  // namespace platform::render
