// Content rules of the game itself, checked by --check-content after the scenes load.
#include "app/content_check.h"
#include "core/level_data.h"
#include "level/game_manager.h"

namespace app {

void AddGameContentRules() {
  AddContentRule([](platform::Engine& engine) {
    std::vector<std::string> errors;
    auto* gm = engine.FindObjectOfType<GameManager>(true);
    if (!gm) return errors;
    for (size_t i = 0; i < gm->levelsPrefabs.size(); ++i) {
      platform::SceneObject* level = engine.Instantiate(gm->levelsPrefabs[i]);
      std::string where = "level " + std::to_string(i) + " (" + gm->levelsPrefabs[i].path() + "): ";
      auto* objectives = level ? level->GetComponent<LevelObjectives>() : nullptr;
      if (!objectives) errors.push_back(where + "no LevelObjectives at the template's root");
      else
        for (auto& e : CheckTaskChain(objectives->taskHandler)) errors.push_back(where + e);
      if (level) engine.Destroy(level);
    }
    engine.Frame(0);
    return errors;
  });
}

}  // namespace app
