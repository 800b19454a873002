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

#include "platform/engine/engine.h"
#include "platform/services/data_folder.h"
#include "platform/services/device.h"
#include "platform/services/network.h"
#include "platform/services/prefs_store.h"
#include "platform/services/remote_settings.h"
#include "platform/services/services.h"
#include "platform/services/web.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/analytics.h"

namespace app {

struct LaunchOptions {
  std::filesystem::path contentDir = SB_CONTENT_DIR;
  std::filesystem::path dataFolder;
  uint32_t seed = 0;
  bool headless = true;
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
  // The ad networks outlive relaunches (their script overrides hold for the whole run).
  static platform::sdk::AdsHub& SharedAds(uint32_t seed, const std::filesystem::path& contentDir);
  const LaunchOptions& options() const { return options_; }
  bool ended() const { return ended_; }

  // Layers add themselves here; they are torn down in reverse order.
  void Own(std::shared_ptr<void> layer) { layers_.push_back(std::move(layer)); }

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
  platform::sdk::AdsHub* ads_ = nullptr;
  platform::sdk::Analytics analytics_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<Pump> pump_;
  std::vector<std::shared_ptr<void>> layers_;
  bool ended_ = false;
};

// Hooks through which layers join every new process state (physics world, input, UI, audio...).
using LayerFactory = std::function<void(GameProcess&)>;
void AddLayerFactory(LayerFactory f);

}  // namespace app
