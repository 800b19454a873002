// One run of the application: the engine, the platform services and the layers. The automation
// driver ends one (quit or crash) and starts another in the same OS process; nothing of the old
// run survives but the files it wrote.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/content_dir.h"
#include "platform/engine/engine.h"
#include "platform/pointer/pointer_router.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/analytics.h"
#include "platform/services/data_folder.h"
#include "platform/services/device.h"
#include "platform/services/network.h"
#include "platform/services/prefs_store.h"
#include "platform/services/remote_settings.h"
#include "platform/services/services.h"
#include "platform/services/web.h"

namespace app {

class Backend;

struct LaunchOptions {
  std::filesystem::path contentDir = SB_CONTENT_DIR;
  std::filesystem::path dataFolder;
  uint32_t seed = 0;
  // The level controller's developer keys (P, O, M): a player's game has them only with --developer.
  bool developerKeys = false;
  Backend* backend = nullptr;  // null: headless
  // Ad networks that outlive the process state (the driver keeps one for a whole script, so its
  // overrides hold across relaunches); null: the state makes its own.
  platform::sdk::AdsHub* ads = nullptr;
};

// Registers every component and record type of every layer and of the game (idempotent).
void RegisterAllTypes();

class GameProcess {
 public:
  explicit GameProcess(const LaunchOptions& options);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Loads build index 0 as the application does at launch.
  void Launch();
  void Frame(double dt);
  // Orderly exit: exit hooks, store flushed.
  void Quit();
  // Ends without exit hooks; what the store had not committed is lost.
  void Crash();

  platform::Engine& engine() { return *engine_; }
  platform::PrefsStore& prefs() { return prefs_; }
  platform::WebClient& web() { return web_; }
  platform::Network& network() { return network_; }
  platform::RemoteSettings& remote() { return remote_; }
  platform::Device& device() { return device_; }
  platform::DataFiles& files() { return files_; }
  platform::sdk::AdsHub& ads() { return *ads_; }
  platform::sdk::Analytics& analytics() { return analytics_; }
  // The primary pointer's one path (ad overlays, input, UI), for the window and scripts alike.
  platform::PointerRouter& pointer() { return *pointer_; }
  // The ad networks as content configures them, with every random choice from `seed`.
  static std::unique_ptr<platform::sdk::AdsHub> MakeAds(uint32_t seed, const std::filesystem::path& contentDir);
  const LaunchOptions& options() const { return options_; }
  bool ended() const { return ended_; }

  // Layers add themselves here; they are torn down in reverse order.
  void Own(std::shared_ptr<void> layer) { layers_.push_back(std::move(layer)); }
  void UsePointer(std::shared_ptr<platform::PointerRouter> router) {
    pointer_ = router.get();
    Own(std::move(router));
  }

 private:
  class Pump;
  void End();
  LaunchOptions options_;
  platform::PrefsStore prefs_;
  platform::DataFiles files_;
  platform::WebClient web_;
  platform::Network network_;
  platform::RemoteSettings remote_;
  platform::Device device_;
  platform::PlatformServices services_;
  std::unique_ptr<platform::sdk::AdsHub> ownAds_;
  platform::sdk::AdsHub* ads_ = nullptr;
  platform::PointerRouter* pointer_ = nullptr;
  platform::sdk::Analytics analytics_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<Pump> pump_;
  std::vector<std::shared_ptr<void>> layers_;
  bool ended_ = false;
};

}  // namespace app
