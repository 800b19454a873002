// A whole career level played by the bot headless, from the scene load to the outcome: how many
// game seconds pass per wall-clock second.
#include <benchmark/benchmark.h>

#include <sstream>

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
  std::ostringstream out;
  double gameSeconds = 0;
  bool allWon = true;
  for (auto _ : state) {
    for (const app::AutoplayResult& r : app::Autoplay(driver, int(state.range(0)), 1, out)) {
      gameSeconds += r.played;
      allWon = allWon && r.won;
    }
  }
  if (!allWon) state.SkipWithError(("the bot lost the level: " + out.str()).c_str());
  state.counters["game_speed"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
// Level 3: the drive-through wash; level 5: a water run through town with traffic.
BENCHMARK(BM_AutoplayLevel)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
