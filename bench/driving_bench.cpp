// The driving package on the frame path: one frame (engine and physics) of the test track with
// the player's van and 20 traffic vehicles going round the ring road.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/media/media.h"
#include "platform/packages/driving/driving.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform;

void BM_TestTrackFrame20Traffic(benchmark::State& state) {
  ProcessStaticBase::ResetAll();
  RegisterPhysicsTypes();
  RegisterMediaTypes();
  RegisterUiTypes();
  RegisterDrivingTypes();
  const LogLevel echo = Log::EchoLevel();
  Log::SetEchoLevel(LogLevel::Error);
  {
    Engine engine;
    PhysicsWorld world;
    Input input;
    if (!engine.LoadSceneNow("test_track")) {
      state.SkipWithError("the test track did not load");
      Log::SetEchoLevel(echo);
      return;
    }
    auto* traffic = engine.FindObjectOfType<TrafficController>();
    traffic->maxVehicles = 20;
    for (int i = 0; i < 60 * 60 && traffic->count() < 20; ++i) engine.Frame(1.0 / 60);
    if (traffic->count() != 20) {
      state.SkipWithError("the traffic did not fill up");
      Log::SetEchoLevel(echo);
      return;
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);
    for (auto _ : state) engine.Frame(1.0 / 60);
    state.counters["traffic"] = traffic->count();
  }
  Assets::Clear();
  Log::SetEchoLevel(echo);
}
BENCHMARK(BM_TestTrackFrame20Traffic)->Unit(benchmark::kMicrosecond);

}  // namespace
