// Counters of one drawn frame.
#pragma once

namespace platform::render {

struct RenderStats {
  int drawCalls = 0;
  int meshDraws = 0;  // mesh draws before instancing
  int instancedGroups = 0;
  int culled = 0;
  int uiBatches = 0;
  long triangles = 0;
};

}  // namespace platform::render
