// Every game component and record type that content can name.
#include "ads/admob_vorn.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/level_data.h"
#include "level/game_manager.h"
#include "menus/sound_manager.h"
#include "vehicles/car_controller.h"
#include "vehicles/cut_scene_camera.h"

namespace app {

void RegisterGameTypes() {
  using platform::TypeRegistry;
  TypeRegistry::Register<Task>("Task");
  TypeRegistry::Register<TaskHandler>("TaskHandler");
  TypeRegistry::Register<LevelObjectives>("LevelObjectives");
  TypeRegistry::Register<DatabaseManager>("DatabaseManager");
  TypeRegistry::Register<EnergyRefill>("EnergyRefill");
  TypeRegistry::Register<SoundManager>("SoundManager");
  TypeRegistry::Register<SceneSwitch_Vorn>("SceneSwitch_Vorn");
  TypeRegistry::Register<AdMob_Vorn>("AdMob_Vorn");
  TypeRegistry::Register<CarController>("CarController");
  TypeRegistry::Register<CutSceneCamera>("CutSceneCamera");
  TypeRegistry::Register<GameManager>("GameManager");
}

}  // namespace app
