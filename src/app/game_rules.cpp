// Content rules of the game itself, checked by --check-content after the scenes load.
#include "app/content_check.h"
#include "core/level_data.h"
#include "level/game_manager.h"
#include "menus/localization_data.h"
#include "menus/localized_text.h"

namespace app {

void AddGameContentRules() {
  AddContentRule([](platform::Engine& engine) {
    std::vector<std::string> errors;
    auto* gm = engine.FindObjectOfType<GameManager>(true);
    // Without a GameManager there are no levels to check, and the empty list means no errors.
    if (!gm) return errors;
    for (size_t i = 0; i < gm->levelsPrefabs.size(); ++i) {
      // Each template is instantiated so that its root components can be read, then destroyed
      // before the next one is made.
      platform::SceneObject* level = engine.Instantiate(gm->levelsPrefabs[i]);
      std::string where = "level " + std::to_string(i) + " (" + gm->levelsPrefabs[i].path() + "): ";
      auto* objectives = level ? level->GetComponent<LevelObjectives>() : nullptr;
      if (!objectives) errors.push_back(where + "no LevelObjectives at the template's root");
      else
        for (auto& e : CheckTaskChain(objectives->taskHandler)) errors.push_back(where + e);
      if (level) engine.Destroy(level);
    }
    // Runs one frame of zero length after the levels are destroyed, before the rule hands the
    // engine back.
    engine.Frame(0);
    return errors;
  });
  AddContentRule([](platform::Engine& engine) {
    std::vector<std::string> used;
    for (LocalizedText* t : engine.FindObjectsOfType<LocalizedText>(true)) used.push_back(t->key);
    // Content without localized texts needs no localization data, so its absence is not reported.
    if (used.empty()) return std::vector<std::string>();
    std::vector<std::string> errors;
    // Load adds its own errors to the list, and the key check adds to the same list afterwards.
    LocalizationData data = LocalizationData::Load(engine.contentDir(), &errors);
    for (auto& e : data.Check(used)) errors.push_back(e);
    return errors;
  });
}

}  // namespace app
