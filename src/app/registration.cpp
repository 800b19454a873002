// Every component and record type the game's content can name.
#include "app/game_process.h"

namespace app {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::TypeRegistry::Register<platform::Transform>("Transform");
}

}  // namespace app
