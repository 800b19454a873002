// TrafficController: the traffic of a scene. It holds the road (its lanes), the vehicle templates,
// the player reference the traffic keeps clear of and spawns around, and at most `maxVehicles`
// live vehicles, which it keeps under its own object (so hiding the traffic object hides them).
// The TrafficSpawner on the camera decides when and where vehicles come and go.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

class TrafficLane;
class TrafficVehicle;

class TrafficController final : public Component {
 public:
  int maxVehicles = 10;
  Ref<Transform> player;
  std::vector<Template> vehicleTemplates;
  // The road; unset: every lane under this object, else every lane in the scene.
  std::vector<Ref<TrafficLane>> lanes;
  float spawnDistanceMin = 30;  // from the player, metres
  float spawnDistanceMax = 110;
  float despawnDistance = 150;
  float spawnClearance = 10;  // free road wanted around a new vehicle, metres

  static void Describe(TypeInfo<TrafficController>& t);

  // Live vehicles, oldest first.
  const std::vector<TrafficVehicle*>& vehicles();
  int count() { return static_cast<int>(vehicles().size()); }
  // Live vehicles that may be within `radius` (flat) of `p`, from a grid kept with the list: a
  // superset of those that are, for the caller to test exactly.
  const std::vector<TrafficVehicle*>& Near(const Vec3& p, float radius);
  // The longest live vehicle, metres.
  float longest() { return RefreshGrid(), longest_; }
  std::vector<TrafficLane*> Lanes();
  // The point traffic gathers round: the player, else this object.
  Vec3 Centre() const;

  // Spawns vehicleTemplates[templateIndex] on the lane; tagged "Vehicle", with a kinematic
  // Rigidbody and a collider (added when the template lacks them). Null when it cannot.
  TrafficVehicle* SpawnOnLane(TrafficLane& lane, float distance, int templateIndex);
  void Despawn(TrafficVehicle* v);
  void DespawnAll();

  void Update() override;

 private:
  int CountForScripts() { return count(); }

  std::vector<Ref<TrafficVehicle>> live_;
  std::vector<TrafficVehicle*> view_;
  uint64_t viewFrame_ = ~0ull;
  uint64_t viewStep_ = ~0ull;
  bool viewDirty_ = true;
  // The grid is filled apart from the list, when first asked for after the list was: counting the
  // traffic (every frame) needs no grid.
  void RefreshGrid();
  uint64_t gridFrame_ = ~0ull;
  uint64_t gridStep_ = ~0ull;
  bool gridDirty_ = true;
  std::vector<Ref<TrafficLane>> laneCache_;
  // The grid as one list sorted by cell (column, then row), each cell's vehicles in list order:
  // a query reads a short run per column instead of looking every cell up.
  struct GridEntry {
    int64_t x, z;
    TrafficVehicle* vehicle;
    size_t order;  // position in the view: vehicles of one cell stay in spawn order
  };
  std::vector<GridEntry> grid_;
  std::vector<TrafficVehicle*> near_;
  float slack_ = 0;  // how far a vehicle may have moved since the grid was filled
  float longest_ = 0;
  bool warnedNoTemplates_ = false;
};

}  // namespace platform
