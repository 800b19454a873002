// Headless play as the bots and scenario scripts run it: the real game scene at 1/60 s frames,
// as fast as the machine goes. The figure is game seconds per wall second.
#include <benchmark/benchmark.h>

#include "real_game.h"

namespace {

constexpr double kDt = 1.0 / 60;

// Plays `seconds` of game time after the set-up and reports the speed-up over real time; `after`
// (script lines) checks, untimed, that what was measured is what the name says.
void PlayFor(benchmark::State& state, const std::string& setup, double seconds, const std::string& after = "") {
  for (auto _ : state) {
    state.PauseTiming();
    bench::RealGame game("play", kDt);
    std::string error;
    if (!game.Play(setup, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const size_t logged = platform::Log::Lines().size();
    const long frames = long(seconds / kDt + 0.5);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) game.Frame();
    double wall = bench::SecondsSince(t0);
    state.PauseTiming();
    if (bench::FailOnLoggedError(state, logged)) return;
    if (!after.empty() && !game.Play(after, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["game_s_per_wall_s"] = seconds / wall;
    state.counters["frame_us"] = wall / double(frames) * 1e6;
    state.ResumeTiming();
  }
}

// Free mode: the selected truck among traffic, its whole 600 s countdown.
void BM_HeadlessFreeMode(benchmark::State& state) {
  PlayFor(state, bench::RealGame::IntoGame(0, 0, "prefs set CurrentTruck int 2\n"), 600);
}
BENCHMARK(BM_HeadlessFreeMode)->Iterations(1)->Unit(benchmark::kMillisecond);

// Career level 0 played: the briefing is passed in the set-up, then the level's 90 s run out with
// the van standing, its task chain and timer at work. The benchmark fails when the level has not
// started, or when its timer has not run out by the end.
void BM_HeadlessCareerLevel0(benchmark::State& state) {
  PlayFor(state,
          bench::RealGame::IntoGame(1, 0) +
              "until active /GameCanvas/ConversationPanel/NextConversationButton true within 10\n"
              "tap GameManager.NextConversation\n"
              "tap GameManager.NextConversation\n"
              "until field GameManager.timeLeft between 1 1000 within 5\n",
          92, "expect field GameManager.timeLeft 0\nexpect field GameManager.isGameOver true\n");
}
BENCHMARK(BM_HeadlessCareerLevel0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
