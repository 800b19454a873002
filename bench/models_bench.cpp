// The models the game ships: how many bytes they take, and how long reading all of them takes
// (the menu reads the showroom's eighteen vehicles before its first frame).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/content_dir.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "platform/media/model.h"

namespace {

// Reads every model under content/models afresh; the counter "MB" is their size on disk.
void BM_ReadEveryModel(benchmark::State& state) {
  platform::RegisterMediaTypes();
  platform::Engine engine(platform::EngineOptions{SB_CONTENT_DIR});
  const auto models = platform::ListModels();
  double bytes = 0;
  for (const std::string& m : models)
    bytes += double(std::filesystem::file_size(std::filesystem::path(SB_CONTENT_DIR) / "models" / (m + ".glb")));
  for (auto _ : state) {
    platform::Assets::Clear();
    for (const std::string& m : models) {
      std::string error;
      auto model = platform::LoadModel(m, &error);
      if (!model) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(model);
    }
  }
  state.counters["MB"] = bytes / 1e6;
  state.counters["models"] = double(models.size());
}
BENCHMARK(BM_ReadEveryModel)->Unit(benchmark::kMillisecond);

}  // namespace
