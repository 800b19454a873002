// The windowed backend's frame cost: walking the scene into a frame plan (CPU only), and building
// plus submitting a whole frame to GL, with the frame's draw calls as a counter. The scenes are the
// game's own (free mode with 20 traffic vehicles) and a service yard of the same make-up (bodies
// with dirt layers, wheels, props, a HUD). Without a display the window is opened off screen.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/game_process.h"
#include "hidden_window.h"
#include "platform/media/media.h"
#include "platform/render/backend.h"
#include "platform/render/frame_plan.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/ui.h"
#include "real_game.h"

using namespace platform;

namespace {

// Each call makes a new material, so objects share one only when the caller passes the same
// pointer on, as the yard does with its dirt, soap and tyre paints.
std::shared_ptr<Material> Paint(Color c, const char* shader = "standard") {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(c);
  return m;
}

// The position is local to the parent, or the world position when there is none. Several materials
// on one mesh are layers: a vehicle's box carries its paint and then the two overlays.
SceneObject* Thing(Engine& e, const char* name, Vec3 pos, std::shared_ptr<Mesh> mesh,
                   std::vector<std::shared_ptr<Material>> mats, Transform* parent = nullptr) {
  SceneObject* o = e.CreateObject(name, parent);
  o->transform().SetLocalPosition(pos);
  o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->materials = std::move(mats);
  return o;
}

// The layout has no random part, so runs can be compared. It holds 201 mesh objects: the ground,
// 10 bodies, 40 wheels and 150 props. With three materials on each body that makes 221 mesh and
// material pairs before culling.
void BuildYard(Engine& e) {
  SceneObject* cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  // From 9 up, a view pitched down by 22 degrees meets the ground 9 / tan 22, or about 22, units
  // ahead, which is close to the origin and so among the vehicles.
  cam->transform().SetPosition({0, 9, -22});
  cam->transform().SetEulerAngles({22, 0, 0});
  e.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
  Thing(e, "Ground", {0, 0, 0}, Mesh::Plane(120, 120, 4), {Paint({0.5f, 0.55f, 0.5f, 1})});

  auto body = Mesh::Box({2, 1.6f, 4.2f});
  auto wheel = Mesh::Cylinder(0.4f, 0.3f, 16);
  auto dirt = Paint({0.4f, 0.3f, 0.2f, 0.6f}, "overlay");
  auto soap = Paint({1, 1, 1, 0.4f}, "overlay");
  auto tyre = Paint({0.1f, 0.1f, 0.1f, 1});
  for (int v = 0; v < 10; ++v) {
    // Two rows of five: v = 7 gives column 2 and row 1, so x = 0 and z = 8. The body paint is made
    // per vehicle, while the overlays are shared.
    SceneObject* car = Thing(e, "Vehicle", {float(v % 5) * 5 - 10, 0.9f, float(v / 5) * 8}, body,
                             {Paint({0.2f + 0.07f * float(v), 0.3f, 0.8f, 1}), dirt, soap});
    // The low bit of w picks the side and the high bit the axle: w = 2 is x = -1.05, z = 1.4. The
    // body's centre is at 0.9, so a wheel centre 0.5 below it sits at 0.4, the wheel's radius, and
    // the tyre touches the ground. The turn by 90 degrees lays the cylinder's axis across the car.
    for (int w = 0; w < 4; ++w)
      Thing(e, "Wheel", {w % 2 ? 1.05f : -1.05f, -0.5f, w / 2 ? 1.4f : -1.4f}, wheel, {tyre}, &car->transform())
          ->transform()
          .SetLocalEulerAngles({0, 0, 90});
  }
  std::shared_ptr<Mesh> props[] = {Mesh::Box({0.6f, 0.6f, 0.6f}), Mesh::Cylinder(0.3f, 1, 12), Mesh::Sphere(0.4f, 12)};
  std::shared_ptr<Material> propPaint[] = {Paint({0.9f, 0.4f, 0.1f, 1}), Paint({0.8f, 0.8f, 0.2f, 1}),
                                           Paint({0.3f, 0.7f, 0.3f, 1}), Paint({0.6f, 0.6f, 0.6f, 1})};
  // Ten rows of fifteen: i = 37 gives column 7 and row 2, so x = 0 and z = 4. Since 3 and 4 share
  // no factor, the shape and paint pairs run through all 12 combinations before repeating.
  for (int i = 0; i < 150; ++i)
    Thing(e, "Prop", {float(i % 15) * 4 - 28, 0.4f, float(i / 15) * 5 - 6}, props[i % 3], {propPaint[i % 4]});

  SceneObject* canvas = e.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  for (int i = 0; i < 30; ++i) {
    SceneObject* o = e.CreateObject("Icon", &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // Anchored to the top left corner, so y offsets are negative going down. Icon 23 is in column
    // 3 of row 2, at 440, -320.
    rt->SetAnchor({0, 1});
    rt->anchoredPosition = {80 + float(i % 10) * 120, -80 - float(i / 10) * 120};
    rt->sizeDelta = {100, 100};
    auto* img = o->AddComponent<Image>();
    img->color = {0.2f, 0.6f, 0.9f, 0.9f};
    // Every third icon is a radial fill and every second has a label, so the 30 icons mix 10 fills
    // with 15 labels, and five icons have both.
    if (i % 3 == 0) {
      img->type = ImageType::Filled;
      img->fillMethod = ImageFillMethod::Radial360;
      img->SetFillAmount(0.6f);
    }
    if (i % 2 == 0) {
      SceneObject* label = e.CreateObject("Label", &o->transform());
      auto* t = label->AddComponent<Text>();
      t->text = "5,000";
      t->fontSize = 28;
      t->alignment = TextAnchor::MiddleCenter;
    }
  }
}

// The free-mode game scene with 20 traffic vehicles about (the real content on a fresh profile),
// or the yard.
struct Scene {
  // Exactly one of these two is set, and process() relies on it: without a game it dereferences
  // yardProcess.
  std::unique_ptr<bench::RealGame> game;
  std::unique_ptr<app::GameProcess> yardProcess;
  // Set only when the set-up script succeeded, so it names the scene reliably only once Broken()
  // has passed.
  bool gameScene = false;
  std::string error;
  // The log's length after set-up; the check for errors starts from this line.
  size_t logged = 0;

  app::GameProcess& process() { return game ? game->process() : *yardProcess; }
  Engine& engine() { return process().engine(); }
  void Frame() { process().Frame(1.0 / 60); }
};

constexpr int kTraffic = 20;

// A failed set-up still returns a scene, with the reason in its error field, so callers must ask
// Broken() before using it.
Scene MakeScene(bool wantGame) {
  Scene s;
  if (wantGame) {
    s.game = std::make_unique<bench::RealGame>("render");
    // The traffic limit is overridden before the game scene loads, and the script then waits for
    // that same number of vehicles, so measuring starts with the road full.
    s.gameScene = s.game->Play("override TrafficController.maxVehicles " + std::to_string(kTraffic) + "\n" +
                                   bench::RealGame::IntoGame(0, 0) + "until count TrafficVehicle " +
                                   std::to_string(kTraffic) + " within 120\n",
                               &s.error);
  } else {
    // Static because the process in the returned scene still has this path: a local folder would
    // be deleted on return. Yard scenes made in one run share it.
    static bench::FreshFolder folder("render-yard");
    app::LaunchOptions o;
    o.dataFolder = folder.path();
    s.yardProcess = std::make_unique<app::GameProcess>(o);
    BuildYard(s.yardProcess->engine());
  }
  s.logged = Log::Lines().size();
  return s;
}

// Stops the benchmark when the scene did not come up or logged an error while measured.
bool Broken(benchmark::State& state, const Scene& s) {
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return true;
  }
  return bench::FailOnLoggedError(state, s.logged);
}

void BM_RenderFramePlan(benchmark::State& state) {
  Scene s = MakeScene(state.range(0) == 0);
  if (Broken(state, s)) return;
  Engine& e = s.engine();
  // The yard has only just been built and has not run a frame yet.
  s.Frame();
  render::FrameBuilder builder;
  render::FramePlan plan;
  // The scene does not advance inside the loop, so each pass plans the same view and the counters
  // read from the last plan hold for the others.
  for (auto _ : state) {
    builder.Build(e, {1280, 720}, plan);
    benchmark::DoNotOptimize(plan.opaque.data());
  }
  state.counters["mesh_draws"] = double(plan.opaque.size() + plan.transparent.size());
  state.counters["culled"] = plan.culled;
  state.SetLabel(s.gameScene ? "game scene" : "service yard");
  Broken(state, s);
}
// 0: the game scene; 1: the yard.
BENCHMARK(BM_RenderFramePlan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 2D layer's share: the HUD's graphics and texts turned into batched triangles.
void BM_RenderUiMesh(benchmark::State& state) {
  Scene s = MakeScene(state.range(0) == 0);
  if (Broken(state, s)) return;
  s.Frame();
  render::GlyphAtlas atlas(2048);
  auto regular = render::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", atlas, nullptr);
  UiSystem* ui = UiSystem::Current();
  if (!regular || !ui) {
    state.SkipWithError("no font or no UI system");
    return;
  }
  ui->SetScreenSize(1280, 720);
  // The painter gets raw pointers, so the font is declared before it and outlives it. One font
  // fills both places.
  render::UiPainter painter(regular.get(), regular.get());
  render::UiMesh mesh;
  for (auto _ : state) {
    // Emptied on each pass, so the batch and vertex counts after the loop are those of a single
    // pass.
    mesh.Clear({1280, 720}, atlas.whiteUv());
    painter.PaintUi(*ui, {}, mesh);
    benchmark::DoNotOptimize(mesh.vertices().data());
  }
  state.counters["ui_batches"] = double(mesh.batches().size());
  state.counters["vertices"] = double(mesh.vertices().size());
  Broken(state, s);
}
BENCHMARK(BM_RenderUiMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// CPU time of the main thread to build and submit one frame (scene and UI); the GPU is waited for
// outside the timing. A software rasteriser that must finish the 3D view before scaling it onto
// the window makes the main thread wait inside the frame: that wait is the rasteriser's time (the
// whole-frame benchmark holds it), so the thread's own CPU clock is what is reported here.
void BM_RenderFrameSubmitNoRaster(benchmark::State& state) {
  auto window = bench::HiddenWindow(state);
  if (!window) return;
  Scene s = MakeScene(state.range(0) == 0);
  if (Broken(state, s)) return;
  s.process().Own(window->Attach(s.engine(), &s.process().device(), &s.process().ads()));
  s.Frame();
  for (int i = 0; i < 3; ++i) window->DrawFrame(false);  // uploads happen on first use
  window->Finish();
  window->TimeFrameParts(true);
  render::FrameTimes sum;
  auto threadCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  for (auto _ : state) {
    double t0 = threadCpu();
    window->DrawFrame(false);
    state.SetIterationTime(threadCpu() - t0);
    const render::FrameTimes& t = window->lastStats().times;
    sum.plan += t.plan, sum.instances += t.instances, sum.meshes += t.meshes, sum.backdrop += t.backdrop;
    sum.uiBuild += t.uiBuild, sum.uiSubmit += t.uiSubmit, sum.other += t.other;
    window->Finish();
  }
  window->TimeFrameParts(false);
  // Microseconds a frame by part, as the renderer measured them on this thread (wall time, waits
  // for the rasteriser included).
  double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["plan_us"] = sum.plan / n;
  state.counters["instances_us"] = sum.instances / n;
  state.counters["meshes_us"] = sum.meshes / n;
  state.counters["backdrop_us"] = sum.backdrop / n;
  state.counters["ui_build_us"] = sum.uiBuild / n;
  state.counters["ui_submit_us"] = sum.uiSubmit / n;
  state.counters["other_us"] = sum.other / n;
  const render::RenderStats& st = window->lastStats();
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["mesh_draws"] = st.meshDraws;
  state.counters["ui_batches"] = st.uiBatches;
  state.counters["culled"] = st.culled;
  state.counters["instanced_groups"] = st.instancedGroups;
  state.counters["triangles"] = double(st.triangles);
  state.SetLabel((s.gameScene ? "game scene, " : "service yard, ") + window->rendererName());
  Broken(state, s);
  s.process().Quit();
}
BENCHMARK(BM_RenderFrameSubmitNoRaster)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole windowed frame as the player waits for it: the plan, the shadow map, the 3D view, the
// UI and the rasterisation to the end (glFinish), in the game scene with 20 traffic vehicles at
// 1280x720, at the quality given (2 medium, 3 high). The software renderer draws with as many
// threads as the process may run on (pinned with taskset, that is the pinned cores).
void BM_WholeFrame(benchmark::State& state) {
  if (!std::getenv("LP_NUM_THREADS")) {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
      setenv("LP_NUM_THREADS", std::to_string(CPU_COUNT(&set)).c_str(), 1);
  }
  auto window = bench::HiddenWindow(state);
  if (!window) return;
  if (window->screenSize() != Vec2(1280, 720)) {
    state.SkipWithError("the window is not 1280x720");
    return;
  }
  Scene s = MakeScene(true);
  if (Broken(state, s)) return;
  s.process().Own(window->Attach(s.engine(), &s.process().device(), &s.process().ads()));
  s.process().device().SetQualityLevel(int(state.range(0)));
  s.Frame();
  for (int i = 0; i < 3; ++i) window->DrawFrame(false);
  window->Finish();
  // CPU time of every thread of the process, the raster threads included: on a busy machine the
  // wall time also holds the waits for a core, this does not.
  auto processCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
  };
  double cpu0 = processCpu();
  for (auto _ : state) {
    window->DrawFrame(false);
    window->Finish();
  }
  double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["process_cpu_ms"] = (processCpu() - cpu0) / n;
  const render::RenderStats& st = window->lastStats();
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["shadow_draw_calls"] = st.shadowDrawCalls;
  state.counters["shadow_triangles"] = double(st.shadowTriangles);
  state.counters["triangles"] = double(st.triangles);
  state.counters["view_width"] = st.viewWidth;
  state.counters["view_height"] = st.viewHeight;
  state.counters["samples"] = st.samples;
  const char* threads = std::getenv("LP_NUM_THREADS");
  state.SetLabel(std::string(state.range(0) == 2 ? "medium, " : "high, ") + window->rendererName() + ", " +
                 (threads ? threads : "?") + " raster threads");
  Broken(state, s);
  s.process().Quit();
}
BENCHMARK(BM_WholeFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
