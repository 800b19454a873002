// Texture painting: a paint stroke on a full-size body texture with its coverage kept up to
// date and the painted texture uploaded to the GPU as the next frame does, and the full recount a
// counter falls back on when pixels change behind its back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "hidden_window.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "platform/packages/painting/painting.h"
#include "platform/render/backend.h"
#include "platform/render/gpu_cache.h"

using namespace platform;

namespace {

// A 512 x 512 body texture on a plane whose UVs cover all of it, with a counter of the paint.
struct PaintBench {
  Engine engine;
  PaintableTexture* paintable = nullptr;
  ChangeCounter* counter = nullptr;
  DecalPainter* brush = nullptr;

  PaintBench() {
    RegisterMediaTypes();
    RegisterPaintingTypes();
    auto* body = engine.CreateObject("Body");
    body->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane(2, 2, 8));
    auto material = std::make_shared<Material>();
    material->SetMainTexture(Texture::Create(512, 512));
    body->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    paintable = body->AddComponent<PaintableTexture>();
    counter = body->AddComponent<ChangeCounter>();
    counter->color = {1, 0, 0, 1};
    brush = body->AddComponent<DecalPainter>();
    brush->radius = 16;  // stamps half a radius apart: 8 texels
    counter->count();
  }
};

void BM_PaintStroke30Stamps512(benchmark::State& state) {
  auto window = bench::HiddenWindow(state);
  if (!window) return;
  PaintBench b;
  render::GpuCache cache;
  std::shared_ptr<Texture> texture = b.paintable->texture();
  cache.TextureId(texture);
  const uint64_t uploadsBefore = cache.textureUploads();
  const float step = 8.f / 512;
  bool red = true;
  for (auto _ : state) {
    // Alternate colours so that every stroke changes every texel it covers.
    b.brush->color = red ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    red = !red;
    for (int i = 0; i < 30; ++i) b.brush->StrokeTo(*b.paintable, {0.1f + i * step, 0.5f});
    b.brush->EndStroke();
    benchmark::DoNotOptimize(b.counter->count());
    benchmark::DoNotOptimize(cache.TextureId(texture));
  }
  state.counters["uploads_per_stroke"] = double(cache.textureUploads() - uploadsBefore) / double(state.iterations());
  cache.Clear();
}
BENCHMARK(BM_PaintStroke30Stamps512)->Unit(benchmark::kMicrosecond);

void BM_ChangeCounterRecount512(benchmark::State& state) {
  PaintBench b;
  for (auto _ : state) {
    b.counter->Recount();
    benchmark::DoNotOptimize(b.counter->count());
  }
}
BENCHMARK(BM_ChangeCounterRecount512)->Unit(benchmark::kMicrosecond);

}  // namespace
