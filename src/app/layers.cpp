// The platform layers that join every process state, and the registration of every type.
#include <memory>

#include "app/game_process.h"
#include "platform/input/input.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/media.h"
#include "platform/packages/daily_rewards/daily_rewards.h"
#include "platform/packages/driving/driving.h"
#include "platform/packages/painting/painting.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/pointer/focus_navigator.h"
#include "platform/render/render.h"
#include "platform/services/image_decode.h"
#include "platform/ui/ui.h"

namespace app {

// Prepares what a GameProcess needs around its engine, in two steps its constructor calls at
// different times. RegisterAllTypes runs near the start, before the engine exists, and does its
// work once per OS process; InstallLayers runs for each new process state, after the engine and ad
// hub are ready, because the layers are built from them. The layers end up in the GameProcess,
// which drops them in End after the engine has cleared its objects.
void RegisterGameTypes();

// The static flag outlives any one GameProcess, so a relaunch by the driver returns at once and
// keeps the registrations of the first run.
void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::TypeRegistry::Register<platform::Transform>("Transform");
  platform::Texture::SetImageDecoder(
      [](std::span<const uint8_t> bytes, int& w, int& h, std::vector<uint8_t>& pixels, std::string* error) {
        // When decoding fails, the size and pixels of the caller stay untouched and only error can
        // carry the reason.
        auto img = platform::DecodeImage(bytes, error);
        if (!img) return false;
        w = img->width;
        h = img->height;
        pixels = std::move(img->rgba);
        return true;
      });
  platform::RegisterPhysicsTypes();
  platform::RegisterMediaTypes();
  platform::RegisterUiTypes();
  platform::RegisterDrivingTypes();
  platform::RegisterPaintingTypes();
  platform::RegisterDailyRewardsTypes();
  platform::render::RegisterRenderTypes();
  RegisterGameTypes();
}

void InstallLayers(GameProcess& p) {
  p.Own(std::make_shared<platform::PhysicsWorld>());
  // Kept in a local as well, since the pointer router and the focus navigator below are built from
  // it.
  auto input = std::make_shared<platform::Input>();
  p.Own(input);
  auto ui = std::make_shared<platform::UiSystem>(p.engine());
  ui->SetScreenSize(p.device().screenSize().width, p.device().screenSize().height);
  p.Own(ui);
  // The router gets plain pointers, so input and ui must already be owned by p, which keeps them
  // alive past this function.
  p.UsePointer(std::make_shared<platform::PointerRouter>(&p.ads(), input.get(), ui.get()));
  // Each screen's main action takes the keyboard's and the gamepad's first focus; a level's
  // driving controls leave the keys to the vehicle.
  platform::FocusNavigator::Options focus;
  // Entries are matched as text, so a renamed method or object needs its entry here changed too.
  focus.mainActions = {"MainMenu.AcceptPolicy",
                       "MainMenu.QuitNo",
                       "ClaimButton",
                       "MainMenu.Play",
                       "MainMenu.SelectMode",
                       "LevelSelection.SelectLevel",
                       "VehicleSelection.Continue",
                       "VehicleSelection.BuyVehicle",
                       "VehicleSelection.CloseNotEnoughCashPanel",
                       "AchievementsManager.ClaimAchievement",
                       "GameManager.NextConversation",
                       "GameManager.SelectJob",
                       "GameManager.Resume",
                       "GameManager.Next",
                       "GameManager.AddTime",
                       "GameManager.DoneMakeover",
                       "GameManager.RateNow"};
  focus.passiveRoots = {"GameplayPanel", "RccControlPanel"};
  p.Own(std::make_shared<platform::FocusNavigator>(p.engine(), *input, *ui, std::move(focus)));
  p.Own(std::make_shared<platform::AudioMixer>());
}

}  // namespace app
