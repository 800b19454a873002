// Dents: one contact deforming three body meshes of about 5,000 vertices each, and one repair frame.
#include <benchmark/benchmark.h>

#include "common/game_fixture.h"
#include "platform/media/mesh_filter.h"
#include "stations/denting_vehicle.h"

using namespace game;

namespace {

// Measures the cost of denting and repairing car bodies inside a real game process. Car adds the
// component to an inactive object, so the mesh list and damage limit are set before it goes
// active, then lands one dent so timing starts on an already deformed car. The benchmarks build
// their own Car outside the timed loop.
struct Car {
  app::GameProcess game{[] {
    app::LaunchOptions o;
    o.dataFolder = data.path();
    return o;
  }()};
  static inline testing_support::TempDir data;
  platform::Ref<DentingVehicle> dv;
  Car() {
    auto* car = game.engine().CreateObject("Car");
    car->SetActive(false);
    dv = car->AddComponent<DentingVehicle>();
    for (int i = 0; i < 3; ++i) {
      auto* body = game.engine().CreateObject("Body", &car->transform());
      auto* f = body->AddComponent<platform::MeshFilter>();
      f->SetMesh(platform::Mesh::Box({2, 1, 4}, 28));  // 6 faces of 29 x 29 vertices: 5,046
      dv->deformableMeshFilters.push_back(f);
    }
    dv->maximumDamage = 0;  // every dent adds up, so repeated blows keep working
    car->SetActive(true);
    dv->Dent({{1, 0, 0}}, {-1, 0, 0}, {-5, 0, 0});
  }
};

void BM_DentContact3x5000(benchmark::State& state) {
  Car car;
  const std::vector<platform::Vec3> points{{1, 0.1f, 0.2f}, {1, -0.1f, -0.3f}};
  for (auto _ : state) car.dv->Dent(points, {-1, 0, 0}, {-5, 0, 0});
  // Vertices of the first mesh only: 5,046, while one Dent call is given three such meshes, 15,138
  // in all.
  state.counters["vertices"] = double(car.dv->deformableMeshFilters[0]->mesh()->vertexCount());
}
BENCHMARK(BM_DentContact3x5000)->Unit(benchmark::kMicrosecond);

void BM_RepairFrame3x5000(benchmark::State& state) {
  Car car;
  for (auto _ : state) {
    // Both flags are set again before each step, so no iteration depends on what the previous one
    // left in them.
    car.dv->repaired = false;
    car.dv->repairNow = true;
    car.dv->RepairStep(1.f / 60);
  }
}
BENCHMARK(BM_RepairFrame3x5000)->Unit(benchmark::kMicrosecond);

}  // namespace
