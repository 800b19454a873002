// Content rules of the game itself, checked by --check-content after the scenes load.
#include <memory>
#include <optional>

#include "app/content_check.h"
#include "core/energy_refill.h"
#include "core/level_data.h"
#include "level/game_manager.h"
#include "menus/vehicle_selection.h"
#include "platform/packages/painting/paintable_texture.h"
#include "stations/denting_vehicle.h"
#include "stations/polish_vehicle_info.h"

using namespace game;

namespace app {
namespace {

std::string KindName(VehicleType v) {
  const std::string* n = DescribeEnum(static_cast<VehicleType*>(nullptr)).NameOf(int(v));
  return n ? *n : std::to_string(int(v));
}

// What the task's own set-up takes from the vehicle it spawns; empty when the vehicle has it.
std::string MissingVehiclePart(platform::Engine& engine, const Task& t) {
  if (!t.vehicleToDrive) return "";
  const char* need = nullptr;
  bool has = true;
  platform::SceneObject* v = nullptr;
  auto spawn = [&] { return v ? v : (v = engine.Instantiate(t.vehicleToDrive)); };
  switch (t.taskType) {
    case TaskType::Repair:
      need = "DentingVehicle";
      has = spawn() && spawn()->GetComponentInChildren<DentingVehicle>(true);
      break;
    case TaskType::Polish:
      need = "PolishVehicleInfo";
      has = spawn() && spawn()->GetComponentInChildren<PolishVehicleInfo>(true);
      break;
    case TaskType::Paint:
      need = "paintable body (PaintableTexture)";
      has = spawn() && spawn()->GetComponentInChildren<platform::PaintableTexture>(true);
      break;
    default: break;
  }
  if (v) engine.Destroy(v);
  return has ? "" : std::string("its vehicleToDrive ") + t.vehicleToDrive.path() + " has no " + need;
}

}  // namespace

void AddGameContentRules() {
  // Seconds per energy point: 0 divides by zero in the refill for the time away.
  AddContentRule([](platform::Engine& engine) {
    std::vector<std::string> errors;
    auto* energy = engine.FindObjectOfType<EnergyRefill>(true);
    if (energy && energy->refillTime < 1)
      errors.push_back(energy->gameObject().name() + ": EnergyRefill.refillTime is " +
                       std::to_string(energy->refillTime) + "; it must be at least 1 second");
    return errors;
  });
  // The scenes load one at a time: the showroom's kinds, seen in the menu scene, are held for the
  // gameplay scene's levels.
  auto showroom = std::make_shared<std::optional<std::vector<VehicleType>>>();
  AddContentRule([showroom](platform::Engine& engine) {
    std::vector<std::string> errors;
    if (auto* vs = engine.FindObjectOfType<VehicleSelection>(true)) *showroom = vs->vehicleType;
    auto* gm = engine.FindObjectOfType<GameManager>(true);
    if (!gm) return errors;
    const size_t needed = size_t(kHighestUnlockableLevel) + 1;
    if (gm->levelsPrefabs.size() < needed)
      errors.push_back("the career has " + std::to_string(gm->levelsPrefabs.size()) +
                       " level templates, but play unlocks levels up to " + std::to_string(kHighestUnlockableLevel) +
                       " (" + std::to_string(needed) + " templates)");
    if (*showroom && (*showroom)->size() < gm->levelsPrefabs.size())
      errors.push_back("the showroom names a vehicle kind for " + std::to_string((*showroom)->size()) +
                       " levels, the career has " + std::to_string(gm->levelsPrefabs.size()));
    for (size_t i = 0; i < gm->levelsPrefabs.size(); ++i) {
      platform::SceneObject* level = engine.Instantiate(gm->levelsPrefabs[i]);
      std::string where = "level " + std::to_string(i) + " (" + gm->levelsPrefabs[i].path() + "): ";
      auto* objectives = level ? level->GetComponent<LevelObjectives>() : nullptr;
      if (!objectives)
        errors.push_back(where + "no LevelObjectives at the template's root");
      else {
        const TaskHandler& h = objectives->taskHandler;
        for (auto& e : CheckTaskChain(h)) errors.push_back(where + e);
        for (size_t t = 0; t < h.tasks.size(); ++t) {
          std::string missing = MissingVehiclePart(engine, h.tasks[t]);
          if (!missing.empty()) errors.push_back(where + TaskName(h, t) + ": " + missing);
        }
        if (*showroom && i < (*showroom)->size() && (**showroom)[i] != LevelVehicleKind(h))
          errors.push_back(where + "the showroom offers a " + KindName((**showroom)[i]) + " but the level needs a " +
                           KindName(LevelVehicleKind(h)));
      }
      // Gone now, not at the end of the loop: a long level list must not hold every level at once.
      if (level) {
        engine.Destroy(level);
        engine.FinishDestroys();
      }
    }
    engine.Frame(0);
    return errors;
  });
}

}  // namespace app
