// The menu scene as the game loads it, on a fresh profile, with the objects and components a test
// reaches by their paths in the scene.
#pragma once

#include <string>

#include "common/game_fixture.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "platform/sdk/ads_hub.h"
#include "platform/services/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace testing_support {

class HomeFixture : public GameFixture {
 protected:
  void TearDown() override {
    game->ads().ClearOverrides();
    GameFixture::TearDown();
  }
  // Loads the menu scene and runs its first frame; set stored keys before.
  void LoadHome(bool consent = true) {
    if (consent) prefs().SetInt("PrivacyPolicy", 1);
    ASSERT_TRUE(engine().LoadSceneNow("home"));
    Frames(1);
  }
  platform::SceneObject* Obj(const std::string& path) {
    platform::SceneObject* o = engine().FindPath(path[0] == '/' ? path : "/MenuCanvas/SafeArea/" + path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  bool Active(const std::string& path) { return Obj(path)->activeInHierarchy(); }
  std::string TextOf(const std::string& path) { return Obj(path)->GetComponent<platform::Text>()->text; }
  std::string SpriteOf(const std::string& path) {
    auto* img = Obj(path)->GetComponent<platform::Image>();
    return img && img->sprite ? img->sprite->name : "";
  }
  // A press of the button as a player makes it (scene-data bindings included).
  void Click(const std::string& path) { EXPECT_TRUE(platform::UiSystem::Current()->Click(*Obj(path)).ok()) << path; }
  template <typename T>
  T& Get() {
    T* c = engine().FindObjectOfType<T>(true);
    EXPECT_TRUE(c);
    return *c;
  }
  game::DatabaseManager& profile() { return *game::DatabaseManager::instance.get(); }
  game::EnergyRefill& energy() { return *game::EnergyRefill::instance.get(); }
  const std::string& LastToast() { return game->device().lastToast(); }
};

}  // namespace testing_support
