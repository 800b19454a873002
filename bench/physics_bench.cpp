// Physics costs on the frame path: one fixed step of a busy yard (30 crates awake on a ground
// slab, 4 trigger zones over them) and one ray cast into it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace {

using namespace platform;

class Yard {
 public:
  Yard() {
    RegisterPhysicsTypes();
    SceneObject* ground = engine_.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < 30; ++i) {
      SceneObject* crate = engine_.CreateObject("Crate");
      crate->transform().SetPosition({float(i % 6) * 2 - 5, 0.5f, float(i / 6) * 2 - 4});
      bodies_.push_back(crate->AddComponent<Rigidbody>());
      crate->AddComponent<BoxCollider>();
    }
    for (int i = 0; i < 4; ++i) {
      SceneObject* zone = engine_.CreateObject("Zone");
      zone->transform().SetPosition({float(i % 2) * 6 - 3, 1, float(i / 2) * 6 - 3});
      auto* box = zone->AddComponent<BoxCollider>();
      box->size = {5, 2, 5};
      box->isTrigger = true;
    }
    for (int i = 0; i < 50; ++i) world_.Step(0.02);  // settled, contacts and overlaps established
  }

  // Keeps every crate simulated, as in a yard where something is always moving.
  void WakeAll() {
    for (Rigidbody* rb : bodies_) rb->WakeUp();
  }
  PhysicsWorld& world() { return world_; }

 private:
  Engine engine_;
  PhysicsWorld world_;
  std::vector<Rigidbody*> bodies_;
};

void BM_PhysicsStep30Bodies4Triggers(benchmark::State& state) {
  Log::SetEchoLevel(LogLevel::Error);
  Yard yard;
  for (auto _ : state) {
    yard.WakeAll();
    yard.world().Step(0.02);
  }
}
BENCHMARK(BM_PhysicsStep30Bodies4Triggers);

void BM_Raycast(benchmark::State& state) {
  Log::SetEchoLevel(LogLevel::Error);
  Yard yard;
  RaycastHit hit;
  for (auto _ : state) {
    bool got = yard.world().Raycast({1.1f, 20, 0.1f}, {0, -1, 0}, hit);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(hit.distance);
  }
}
BENCHMARK(BM_Raycast);

}  // namespace
