// Every game component and record type that content can name.
#include "ads/admob_vorn.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/level_data.h"
#include "menus/sound_manager.h"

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
}

}  // namespace app
