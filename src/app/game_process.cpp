#include "app/game_process.h"

#include "analytics/consent.h"
#include "app/backend.h"
#include "menus/game_texts.h"
#include "platform/input/input.h"
#include "platform/services/wall_clock.h"

using namespace game;

namespace app {

void InstallLayers(GameProcess& p);

// Polls the services once a frame and commits the store at the end of every frame.
class GameProcess::Pump final : public platform::EngineService {
 public:
  explicit Pump(GameProcess& p) : p_(p) {}
  void OnFrameBegin() override {
    p_.ads_->Tick(float(platform::Engine::Get().unscaledDeltaTime()));
    p_.web_.Poll();
    p_.network_.Poll();
    p_.device_.Poll();
  }
  void OnFrameEnd() override {
    // A full-screen ad stops the game under it, as a phone pauses the game while an ad covers it:
    // no time passes for the game (from the next frame on) and no input reaches it.
    const bool ad = p_.ads_->showing();
    if (ad != adHold_) {
      adHold_ = ad;
      platform::Engine::Get().SetPlatformHold(ad);
      if (platform::Input* input = platform::Input::Current()) input->SetBlocked(ad);
    }
    p_.prefs_.Commit();
  }
  void OnShutdown() override { p_.prefs_.Close(); }

 private:
  GameProcess& p_;
  bool adHold_ = false;
};

GameProcess::GameProcess(const LaunchOptions& options) : options_(options), files_(options.dataFolder) {
  platform::ProcessStaticBase::ResetAll();
  platform::Assets::Clear();
  platform::Log::Clear();
  RegisterAllTypes();
  prefs_.Open(options_.dataFolder / "prefs.db");
  remote_.Load(options_.dataFolder, options_.contentDir / "config" / "remote-settings.json");
  services_.dataFolder = options_.dataFolder;
  services_.prefs = &prefs_;
  services_.files = &files_;
  services_.web = &web_;
  services_.network = &network_;
  services_.remote = &remote_;
  services_.device = &device_;
  platform::SetServices(&services_);
  device_.SetDeveloperKeys(options_.developerKeys);
  // Nothing leaves the machine (downloads, pings) before the player accepts the privacy policy;
  // what was asked for before waits and goes out then.
  web_.HoldUntil([] { return consent::Given(); });
  network_.HoldUntil([] { return consent::Given(); });
  // The player is told at once that what they earn now may be lost (the log says why).
  if (!prefs_.CanSave()) device_.Toast(LocalizeBeforeScene(game_text::ToastCannotSave, options_.contentDir));
  if (options_.ads) {
    ads_ = options_.ads;
  } else {
    ownAds_ = MakeAds(options_.seed, options_.contentDir);
    ads_ = ownAds_.get();
  }
  ads_->ResetProcessState();
  platform::sdk::AdsHub::SetCurrent(ads_);
  ads_->SetAppLovinSink([](const std::string& listener, const std::string& text) {
    auto* e = platform::Engine::TryGet();
    if (!e) return;
    platform::Json arg = text;
    e->ForEachComponent([&](platform::Component* c) {
      if (c->gameObject().name() != listener) return true;
      const platform::MethodDesc* m = c->type() ? c->type()->FindMethod("onAppLovinEventReceived") : nullptr;
      if (!m) return true;
      e->Guard(c, "onAppLovinEventReceived", [&] { m->call(c, arg); });
      return false;
    });
  });
  analytics_.SetDataFolder(options_.dataFolder);
  platform::sdk::Analytics::SetCurrent(&analytics_);
  engine_ = std::make_unique<platform::Engine>(platform::EngineOptions{options_.contentDir, options_.seed});
  pump_ = std::make_unique<Pump>(*this);
  engine_->AddService(pump_.get());
  InstallLayers(*this);
  if (options_.backend) Own(options_.backend->Join(*this));
}

GameProcess::~GameProcess() {
  // A run destroyed without Quit counts as a crash, and its uncommitted writes are lost.
  if (!ended_) Crash();
}

std::unique_ptr<platform::sdk::AdsHub> GameProcess::MakeAds(uint32_t seed, const std::filesystem::path& contentDir) {
  platform::sdk::AdsConfig config;
  try {
    config = platform::sdk::AdsConfig::LoadFile(contentDir / "config" / "ads.json");
  } catch (const std::exception& e) {
    platform::Log::Error("ads: {}", e.what());
  }
  return std::make_unique<platform::sdk::AdsHub>(std::move(config), seed);
}

void GameProcess::Launch() { engine_->LoadSceneNow(engine_->buildList().at(0)); }

void GameProcess::Frame(double dt) {
  if (ended_) return;
  engine_->Frame(dt);
  // A manual clock moves after the frame, so code inside the frame still sees the time at its
  // start.
  if (platform::WallClock::Get().IsManual()) platform::WallClock::Get().Advance(dt);
}

void GameProcess::Quit() {
  if (ended_) return;
  engine_->Quit();
  prefs_.Close();
  End();
}

void GameProcess::Crash() {
  if (ended_) return;
  prefs_.Abandon();
  End();
}

void GameProcess::End() {
  // Objects go first, while the layers their components talk to still exist.
  engine_->Clear();
  layers_.clear();
  engine_.reset();
  pump_.reset();
  pointer_ = nullptr;
  platform::SetServices(nullptr);
  platform::sdk::Analytics::SetCurrent(nullptr);
  // Another hub may have become current since, and it must stay in place.
  if (platform::sdk::AdsHub::Current() == ads_) platform::sdk::AdsHub::SetCurrent(nullptr);
  ended_ = true;
}

}  // namespace app
