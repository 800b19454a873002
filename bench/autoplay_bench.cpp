// A whole career level played by the bot headless, from the briefing to the outcome: how many
// game seconds pass per wall-clock second. The scene load before it is timed apart.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/autoplay.h"
#include "common/content_dir.h"
#include "platform/engine/log.h"

namespace {

void BM_AutoplayLevel(benchmark::State& state) {
  platform::Log::SetEchoLevel(platform::LogLevel::Warning);  // as headless runs are
  testing_support::TempDir data;
  app::DriverOptions options;
  options.launch.dataFolder = data.path();
  app::Driver driver(options);
  const bot::RoadGraph roads = bot::RoadGraph::Load(options.launch.contentDir / "config" / "roads.json");
  const int level = int(state.range(0));
  double game = 0, wall = 0, load = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    app::OpenLevel(driver, level);
    auto t1 = std::chrono::steady_clock::now();
    app::AutoplayResult r = app::PlayLevel(driver, roads, level, 1);
    auto t2 = std::chrono::steady_clock::now();
    if (!r.won) {
      state.SkipWithError(app::Describe(r).c_str());
      return;
    }
    game += r.played;
    load += std::chrono::duration<double>(t1 - t0).count();
    wall += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["load_ms"] = load / double(state.iterations()) * 1e3;
}
// Level 3: the drive-through wash; level 5: a water run through town with traffic.
BENCHMARK(BM_AutoplayLevel)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
