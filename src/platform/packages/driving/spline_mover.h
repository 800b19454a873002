// SplineMover: moves its object along a path at a steady speed: the `points` transforms (read
// when it starts) or, without them, the `positions`. With `curved` the path bends smoothly
// through the points (Catmull-Rom), else it runs straight between them. Pause holds it for as
// long as it takes; Resume goes on from there. At the end of an open path it stops and raises
// onReachedEnd (scene-data bindings first, then code listeners); a looping path goes round.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui_event.h"

namespace platform {

class SplineMover final : public Component {
 public:
  std::vector<Ref<Transform>> points;
  std::vector<Vec3> positions;
  float speed = 2;  // units per second of scaled time
  bool loop = false;
  bool curved = false;
  bool orientToPath = true;
  bool moveOnStart = false;
  bool isMoving = false;  // written by the mover
  float distance = 0;     // along the path (written by the mover)
  UiEvent onReachedEnd;

  static void Describe(TypeInfo<SplineMover>& t);

  // From the start of the path.
  void StartMoving();
  void Pause();
  void Resume();
  void Stop();
  bool paused() const { return started_ && paused_; }
  bool finished() const { return finished_; }
  float pathLength() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }
  Vec3 PositionAt(float d, Vec3* tangent = nullptr) const;

  void Update() override;

 protected:
  void OnStart() override;

 private:
  void BuildPath();
  void Apply();

  std::vector<Vec3> path_;  // polyline actually followed
  std::vector<float> cumulative_;
  bool started_ = false, paused_ = false, finished_ = false;
};

}  // namespace platform
