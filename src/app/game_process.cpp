#include "app/game_process.h"

#include "platform/services/wall_clock.h"

namespace app {

namespace {
std::vector<LayerFactory>& Factories() {
  static std::vector<LayerFactory> f;
  return f;
}
}  // namespace

void AddLayerFactory(LayerFactory f) { Factories().push_back(std::move(f)); }

// Polls the services once a frame and commits the store at the end of every frame.
class GameProcess::Pump final : public platform::EngineService {
 public:
  explicit Pump(GameProcess& p) : p_(p) {}
  void OnFrameBegin() override {
    p_.web_.Poll();
    p_.network_.Poll();
    p_.device_.Poll();
  }
  void OnFrameEnd() override { p_.prefs_.Commit(); }
  void OnShutdown() override { p_.prefs_.Close(); }

 private:
  GameProcess& p_;
};

GameProcess::GameProcess(const LaunchOptions& options)
    : options_(options), files_(options.dataFolder) {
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
  engine_ = std::make_unique<platform::Engine>(platform::EngineOptions{options_.contentDir, options_.seed});
  pump_ = std::make_unique<Pump>(*this);
  engine_->AddService(pump_.get());
  for (auto& f : Factories()) f(*this);
}

GameProcess::~GameProcess() {
  if (!ended_) Crash();
}

void GameProcess::Launch() { engine_->LoadSceneNow(engine_->buildList().at(0)); }

void GameProcess::Frame(double dt) {
  if (ended_) return;
  engine_->Frame(dt);
  if (platform::WallClock::Get().IsManual()) platform::WallClock::Get().Advance(dt);
}

void GameProcess::Quit() {
  if (ended_) return;
  engine_->Quit();
  prefs_.Close();
  engine_.reset();
  layers_.clear();
  pump_.reset();
  platform::SetServices(nullptr);
  ended_ = true;
}

void GameProcess::Crash() {
  if (ended_) return;
  prefs_.Abandon();
  engine_.reset();
  layers_.clear();
  pump_.reset();
  platform::SetServices(nullptr);
  ended_ = true;
}

}  // namespace app
