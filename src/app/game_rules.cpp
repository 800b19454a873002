// Content rules of the game itself, checked by --check-content after the scenes load.
#include "app/content_check.h"
#include "core/energy_refill.h"
#include "core/level_data.h"
#include "level/game_manager.h"

namespace app {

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
