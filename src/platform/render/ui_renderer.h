// Draws a UiMesh over the 3D view: one draw per batch, scissored to its clip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

  // Batches drawn together: their vertices, and the textures bound to units for them (unit 0:
  // the glyph atlas). Eight units hold a HUD's pictures in a draw or two. A software renderer
  // runs every branch of the unit choice, so each unit costs it a texture read on every UI pixel
  // (with eight, about a tenth of a whole game frame) and a larger first shader build: there the
  // UI has two units, the atlas and one picture, and a draw for each picture in turn.
  static constexpr int kMaxUnits = 8;
  static constexpr int kSoftwareUnits = 2;
  struct Run {
    size_t firstBatch = 0;
    uint32_t first = 0, count = 0;
    GLuint units[kMaxUnits] = {};
    int used = 1;
  };

  GLuint program_ = 0;
  GLint screen_ = -1;
  Vec2 lastScreen_{0, 0};  // what the program's screen size was last set to
  int units_ = 2;
  std::vector<GLuint> textures_;  // by batch; 0: the glyph atlas
  std::vector<uint8_t> slots_;    // by vertex: the unit its texture is on
  std::vector<uint8_t> upload_;   // the vertices, then their units
  std::vector<Run> runs_;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint atlasTex_ = 0;
  int atlasSize_ = 0;
};

}  // namespace platform::render
