// The driving package on the frame path: one frame (engine, physics and the UI pass) of the test
// track with the player's van and traffic going round the ring road, at 20 vehicles and at 8 and
// 80 to show how the cost grows with the traffic.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/media/media.h"
#include "platform/packages/driving/driving.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "real_game.h"

namespace {

using namespace platform;

void TestTrackFrames(benchmark::State& state, int vehicles) {
  ProcessStaticBase::ResetAll();
  RegisterPhysicsTypes();
  RegisterMediaTypes();
  RegisterUiTypes();
  RegisterDrivingTypes();
  const LogLevel echo = Log::EchoLevel();
  Log::SetEchoLevel(LogLevel::Warning);
  Log::Clear();
  {
    Engine engine;
    PhysicsWorld world;
    Input input;
    UiSystem ui(engine);
    ui.SetScreenSize(1280, 720);
    if (!engine.LoadSceneNow("test_track")) {
      state.SkipWithError("the test track did not load");
      Log::SetEchoLevel(echo);
      return;
    }
    auto* traffic = engine.FindObjectOfType<TrafficController>();
    traffic->maxVehicles = vehicles;
    if (vehicles > 20) {
      // A busy road: vehicles closer together and all round the ring.
      traffic->spawnClearance = 6;
      traffic->spawnDistanceMin = 0;
      traffic->spawnDistanceMax = traffic->despawnDistance - 1;
    }
    for (int i = 0; i < 60 * 120 && traffic->count() < vehicles; ++i) engine.Frame(1.0 / 60);
    if (traffic->count() != vehicles) {
      state.SkipWithError(
          ("the traffic did not fill up: " + std::to_string(traffic->count()) + " of " + std::to_string(vehicles))
              .c_str());
      Log::SetEchoLevel(echo);
      return;
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);
    const size_t logged = Log::Lines().size();
    size_t drawn = 0;
    for (auto _ : state) {
      engine.Frame(1.0 / 60);
      // What a window draws of the UI every frame (the layout ran in the frame's render phase).
      drawn = ui.DrawList().size();
      benchmark::DoNotOptimize(drawn);
    }
    state.counters["traffic"] = traffic->count();
    state.counters["ui_graphics"] = double(drawn);
    bench::FailOnLoggedError(state, logged);
  }
  Assets::Clear();
  Log::SetEchoLevel(echo);
}

void BM_TestTrackFrame20Traffic(benchmark::State& state) { TestTrackFrames(state, 20); }
BENCHMARK(BM_TestTrackFrame20Traffic)->Unit(benchmark::kMicrosecond);

void BM_TestTrackFrameTraffic(benchmark::State& state) { TestTrackFrames(state, int(state.range(0))); }
BENCHMARK(BM_TestTrackFrameTraffic)->Arg(8)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
