// Engine overheads: a frame over many components, a routine resume, loading the game scene.
// Launch is measured as a whole process in launch_bench.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/game_process.h"
#include "platform/engine/engine.h"
#include "real_game.h"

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

// The engine's frame against the floor, in alternating turns within one process so that both
// halves see the same machine; the figure is the median of the per-turn ratios.
void BM_EngineOverheadInterleaved(benchmark::State& state) {
  Engine e;
  TypeRegistry::Register<Empty>("BenchEmpty");
  std::vector<Component*> list;
  for (int i = 0; i < 10000; ++i) list.push_back(e.CreateObject("o")->AddComponent<Empty>());
  e.Frame(1.0 / 60);
  std::vector<double> ratios;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    e.Frame(1.0 / 60);
    auto t1 = Clock::now();
    for (Component* c : list) c->Update();
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_EngineOverheadInterleaved);

// The game scene loaded after the menu, as Play does, with career level 0's content, up to the end
// of its first frame: each load comes from the menu scene, which is loaded back outside the timing.
void BM_LoadGameScene(benchmark::State& state) {
  bench::RealGame game("load");
  std::string error;
  if (!game.Play(bench::RealGame::IntoGame(1, 0) + "load home\nframes 2\n", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const size_t logged = Log::Lines().size();
  for (auto _ : state) {
    if (!game.engine().LoadSceneNow("game")) {
      state.SkipWithError("the game scene did not load");
      return;
    }
    // Its first frame starts the level (the vehicle, the task chain).
    game.Frame();
    state.PauseTiming();
    game.engine().LoadSceneNow("home");
    game.Frame();
    state.ResumeTiming();
  }
  bench::FailOnLoggedError(state, logged);
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond);

}  // namespace
