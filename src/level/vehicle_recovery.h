// VehicleRecovery: keeps the player's vehicle in the town. A vehicle below the ground, off the
// map, or stuck for a few seconds (the pedal held and nothing moving, or lying on its side) is put
// back on the nearest road facing along it, through the level controller's reset; the reset
// button uses the same placement.
#pragma once

#include <optional>
#include <string>

#include "core/road_graph.h"
#include "platform/engine/engine.h"

class VehicleRecovery final : public platform::Component {
 public:
  // The road network, under the content folder.
  std::string roadsFile = "config/roads.json";
  // Half the side of the square the town fills (metres from its centre along x or z).
  float mapHalfSize = 85;
  // Below this height a vehicle has fallen through the world.
  float lowestHeight = -3;
  // How long a vehicle may push without moving, or lie on its side, before it is put back (the
  // time adds up over pauses until the vehicle gets going).
  float stuckSeconds = 3;
  // Height above the road a vehicle is put down at.
  float placeHeight = 0.6f;

  static void Describe(platform::TypeInfo<VehicleRecovery>& t);

  void SetRoads(RoadGraph roads) { roads_ = std::move(roads); }
  bool hasRoads() const { return roads_.has_value(); }
  // On the road point nearest to the vehicle, heading along the road the way closer to the one it
  // had, upright. False (and nothing moved) without roads.
  bool PlaceOnRoad(platform::Transform& vehicle) const;
  // Seconds the current vehicle has been stuck so far.
  float stuckTime() const { return stuck_; }

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  std::optional<RoadGraph> roads_;
  float stuck_ = 0;
};
