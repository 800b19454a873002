// A level controller on its own: a headless run with the profile, energy and sound singletons, a
// GameManager made in a mode that sets nothing up, and the panels, texts and task chain a test
// asks for, built by code.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/data_vorn.h"
#include "ads/rewarded_ads_controller.h"
#include "common/game_fixture.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/registered_field.h"
#include "core/sound_manager.h"
#include "level/game_manager.h"
#include "platform/engine/content_dir.h"
#include "platform/engine/templates.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "vehicles/car_controller.h"

namespace testing_support {

// The game's content with a templates folder of the test's own added ("test/...").
inline const std::filesystem::path& LevelContentDir() {
  static TempDir dir;
  static bool made = false;
  if (!made) {
    made = true;
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(SB_CONTENT_DIR))
      if (e.path().filename() != "templates") fs::create_directory_symlink(e.path(), dir.path() / e.path().filename());
    fs::create_directories(dir.path() / "templates" / "test");
    for (const auto& e : fs::directory_iterator(fs::path(SB_CONTENT_DIR) / "templates"))
      fs::create_directory_symlink(e.path(), dir.path() / "templates" / e.path().filename());
  }
  return dir.path();
}

class LevelFixture : public GameFixture {
 protected:
  using ObjectRef = game::GameManager::ObjectRef;
  using TextRef = game::GameManager::TextRef;
  using ImageRef = game::GameManager::ImageRef;
  using TransformRef = game::GameManager::TransformRef;

  void SetUp() override {
    GameFixture::SetUp();
    // Mode 2 is neither career nor free mode: the controller reads the profile and leaves the rest.
    prefs().SetInt("Mode", 2);
    // The player has accepted the privacy policy, so ads start and events are sent.
    prefs().SetInt("PrivacyPolicy", 1);
    if (StartInHome()) engine().LoadSceneNow("home");
    MakeSingletons();
    auto* o = engine().CreateObject("GameManager");
    o->SetActive(false);
    gm = o->AddComponent<game::GameManager>();
    gm->vanPrefabs = {Vehicle("Van0", "Van")};
    gm->quadPrefabs = {Vehicle("Quad0", "Quad")};
    gm->trucksPrefabs = {Vehicle("Truck0", "Truck")};
    o->SetActive(true);
    camera = engine().CreateObject("GameCamera")->AddComponent<platform::FollowCamera>();
    gm->rcc_camera = camera;
  }
  void TearDown() override {
    // The ad networks live for the whole test program; what a test forced must not reach the next.
    game->ads().ClearOverrides();
    GameFixture::TearDown();
  }
  std::filesystem::path contentDir() override { return LevelContentDir(); }

  // The controller then lives in the menu scene, whose profile, energy and sound it uses, so that
  // leaving the level loads a real scene.
  virtual bool StartInHome() { return false; }

  void MakeSingletons() {
    profile = game::DatabaseManager::instance.get();
    if (!profile) profile = engine().CreateObject("Profile")->AddComponent<game::DatabaseManager>();
    energy = game::EnergyRefill::instance.get();
    if (!energy) energy = engine().CreateObject("Energy")->AddComponent<game::EnergyRefill>();
    sound = game::SoundManager::instance.get();
    if (!sound) sound = engine().CreateObject("Sound")->AddComponent<game::SoundManager>();
    auto* ads = engine().CreateObject("RewardedAds");
    rewarded = ads->AddComponent<game::RewardedAdsController>();
    ads->AddComponent<game::Data_Vorn>();
  }

  // ---- UI pieces ----
  game::GameManager::ObjectRef Panel(const std::string& name, bool active = false) {
    auto* o = engine().CreateObject(name);
    o->SetActive(active);
    return o;
  }
  // A text inside its box (the parent object).
  game::GameManager::TextRef BoxedText(const std::string& name, bool boxActive = false) {
    auto* box = engine().CreateObject(name + "Box");
    auto* o = engine().CreateObject(name, &box->transform());
    box->SetActive(boxActive);
    return o->AddComponent<platform::Text>();
  }
  game::GameManager::ImageRef BoxedImage(const std::string& name, bool boxActive = false) {
    auto* box = engine().CreateObject(name + "Box");
    auto* o = engine().CreateObject(name, &box->transform());
    box->SetActive(boxActive);
    return o->AddComponent<platform::Image>();
  }
  // A control with a hint as its first child.
  game::GameManager::ObjectRef WithHint(const std::string& name, bool active = false) {
    auto* o = engine().CreateObject(name);
    engine().CreateObject(name + "Hint", &o->transform());
    o->SetActive(active);
    return o;
  }
  platform::Ref<platform::Button> ButtonObject(const std::string& name) {
    return engine().CreateObject(name)->AddComponent<platform::Button>();
  }
  static bool Active(const game::GameManager::ObjectRef& o) { return o && o->activeInHierarchy(); }
  template <typename C>
  static bool BoxActive(const platform::Ref<C>& c) {
    return c && c->transform().parent() && c->transform().parent()->gameObject().activeSelf();
  }
  static bool HintActive(const game::GameManager::ObjectRef& o) {
    return o->transform().GetChild(0)->gameObject().activeSelf();
  }

  // ---- templates and the chain ----
  // A template under "test/", written into the test content.
  platform::Template MakeTemplate(const std::string& name, const platform::Json& object) {
    std::ofstream(LevelContentDir() / "templates" / "test" / (name + ".json")) << object.dump(1);
    std::string error;
    auto data = engine().templates().Get("test/" + name, &error);
    EXPECT_TRUE(data) << error;
    return platform::Template(data);
  }
  // A drivable vehicle: a body and the game's vehicle component of that kind.
  platform::Template Vehicle(const std::string& name, const std::string& kind, float scale = 1) {
    return MakeTemplate(
        name + (scale != 1 ? "x" + std::to_string(int(scale * 100)) : ""),
        {{"name", name},
         {"transform", {{"scale", scale}}},
         {"components",
          {{{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "CarController"}, {"vehicleType", kind}}}}});
  }
  game::GameManager::TransformRef Pose(const std::string& name, platform::Vec3 pos) {
    auto* o = engine().CreateObject(name);
    o->transform().SetPosition(pos);
    return &o->transform();
  }
  game::Task MakeTask(game::TaskType type, std::string msg = "") {
    game::Task t;
    t.taskType = type;
    t.taskSuccessMsg = std::move(msg);
    t.taskObj = Panel("TaskObj" + std::to_string(taskCount_++));
    t.startPos = Pose("Start" + std::to_string(taskCount_), {10.f * float(taskCount_), 0, 0});
    t.endPos = Pose("End" + std::to_string(taskCount_), {10.f * float(taskCount_), 0, 5});
    t.cameraPos = Pose("Cam" + std::to_string(taskCount_), {0, 5.f * float(taskCount_), -3});
    return t;
  }
  // Installs the chain on the controller and puts a van at its start, as StartGame would.
  void UseChain(std::vector<game::Task> tasks, platform::Template start = {}) {
    auto* level = engine().CreateObject("Level");
    auto* objectives = level->AddComponent<game::LevelObjectives>();
    objectives->taskHandler.levelTime = 120;
    objectives->taskHandler.tasks = std::move(tasks);
    gm->levelObjective = objectives;
    if (!start) start = gm->vanPrefabs.at(0);
    platform::SceneObject* v = engine().Instantiate(start);
    gm->vehicleTransform = &v->transform();
    Field<TextRef>("currentTaskText") = BoxedText("CurrentTaskText", true);
  }
  // A field of the controller as scene data writes it (its scene references are its own).
  template <typename T>
  T& Field(std::string_view name) {
    return RegisteredField<T>(*gm, name);
  }

  const game::Task& TaskAt(int i) { return gm->levelObjective->taskHandler.tasks.at(size_t(i)); }
  platform::Rigidbody* Body() { return gm->vehicleTransform->gameObject().GetComponent<platform::Rigidbody>(); }

  // ---- what was reported ----
  int Events(const std::string& name) { return game->analytics().count(name); }
  platform::sdk::Analytics::Params LastEvent(const std::string& name) {
    return game->analytics().last(name).value_or(platform::sdk::Analytics::Params{});
  }
  const std::string& LastToast() { return game->device().lastToast(); }

  platform::Ref<game::GameManager> gm;
  platform::Ref<platform::FollowCamera> camera;
  platform::Ref<game::DatabaseManager> profile;
  platform::Ref<game::EnergyRefill> energy;
  platform::Ref<game::SoundManager> sound;
  platform::Ref<game::RewardedAdsController> rewarded;

 private:
  int taskCount_ = 0;
};

}  // namespace testing_support
