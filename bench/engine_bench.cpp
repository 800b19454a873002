// Engine overheads: a frame over many components, a routine resume, loading the game scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/game_process.h"
#include "platform/engine/engine.h"

using namespace platform;

namespace {

struct Empty final : Component {
  int n = 0;
  void Update() override { ++n; }
};

void BM_EngineFrame10kComponents(benchmark::State& state) {
  Engine e;
  TypeRegistry::Register<Empty>("BenchEmpty");
  for (int i = 0; i < 10000; ++i) e.CreateObject("o")->AddComponent<Empty>();
  e.Frame(1.0 / 60);
  for (auto _ : state) e.Frame(1.0 / 60);
}
BENCHMARK(BM_EngineFrame10kComponents);

// The floor: the same 10,000 components, updated by a plain loop of virtual calls.
void BM_BareVirtualCalls10k(benchmark::State& state) {
  Engine e;
  TypeRegistry::Register<Empty>("BenchEmpty");
  std::vector<Component*> list;
  for (int i = 0; i < 10000; ++i) list.push_back(e.CreateObject("o")->AddComponent<Empty>());
  for (auto _ : state) {
    for (Component* c : list) c->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareVirtualCalls10k);

struct Looper final : Component {
  long steps = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      ++steps;
    }
  }
};

// 1000 routines resumed per frame; the per-resume cost is the frame time over 1000.
void BM_RoutineResume(benchmark::State& state) {
  Engine e;
  TypeRegistry::Register<Looper>("BenchLooper");
  auto* l = e.CreateObject("l")->AddComponent<Looper>();
  for (int i = 0; i < 1000; ++i) l->StartRoutine(l->Loop());
  e.Frame(1.0 / 60);
  for (auto _ : state) e.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

__attribute__((noinline)) void Step(long& n) { ++n; }
void BM_FunctionCall(benchmark::State& state) {
  long n = 0;
  for (auto _ : state) {
    Step(n);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FunctionCall);

void BM_LoadGameScene(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "sb-bench-data";
  std::filesystem::create_directories(dir);
  app::LaunchOptions o;
  o.dataFolder = dir;
  Log::SetEchoLevel(LogLevel::Exception);
  app::GameProcess p(o);
  for (auto _ : state) {
    if (!p.engine().LoadSceneNow("game")) state.SkipWithError("game scene failed to load");
  }
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond);

// From nothing to the first frame of the menu scene, as a launch does.
void BM_LaunchToHome(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "sb-bench-launch";
  std::filesystem::create_directories(dir);
  app::LaunchOptions o;
  o.dataFolder = dir;
  Log::SetEchoLevel(LogLevel::Exception);
  for (auto _ : state) {
    app::GameProcess p(o);
    p.engine().LoadSceneNow("home");
    p.Frame(1.0 / 60);
    p.Quit();
  }
}
BENCHMARK(BM_LaunchToHome)->Unit(benchmark::kMillisecond);

}  // namespace
