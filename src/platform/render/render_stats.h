// Counters of one drawn frame.
#pragma once

#include <chrono>

namespace platform::render {

// CPU microseconds of one frame by part, on the thread that builds and submits it. Measured only
// when asked for (benchmarks); otherwise the clock is never read and every part stays zero.
struct FrameTimes {
  double plan = 0;       // the scene walked into a frame plan
  double instances = 0;  // per-instance data built and handed to GL
  double meshes = 0;     // GL calls of the 3D draws: lit meshes, blob shadows, particles
  double backdrop = 0;   // clear, fixed state and the sky
  double uiBuild = 0;    // the HUD and overlays turned into triangles
  double uiSubmit = 0;   // glyph atlas sync, the vertex upload and the UI draws
  double other = 0;      // size check, captures, present, cache sweep
  double total() const { return plan + instances + meshes + backdrop + uiBuild + uiSubmit + other; }
};

struct RenderStats {
  int drawCalls = 0;
  int meshDraws = 0;  // mesh draws before instancing
  int instancedGroups = 0;
  int culled = 0;
  int uiBatches = 0;
  long triangles = 0;
  int shadowDrawCalls = 0;  // into the sun's shadow map, not counted above
  long shadowTriangles = 0;
  int viewWidth = 0, viewHeight = 0;  // the 3D view's pixels, before it is scaled onto the window
  int samples = 1;                    // its multisampling
  bool timed = false;                 // fill `times`
  FrameTimes times;
};

// Adds the time since the previous lap to a part; does nothing for an untimed frame.
class PartClock {
 public:
  explicit PartClock(bool on) : on_(on) {
    if (on_) last_ = std::chrono::steady_clock::now();
  }
  void Lap(double& part) {
    if (!on_) return;
    auto now = std::chrono::steady_clock::now();
    part += std::chrono::duration<double, std::micro>(now - last_).count();
    last_ = now;
  }

 private:
  bool on_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace platform::render
