// Key-value store costs on the frame path: a cached read, and the end-of-frame commit of a typical
// frame's writes to a real file.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/services/prefs_store.h"

namespace {

// Gives a benchmark its own temporary folder and deletes it with its contents on destruction. An
// empty path means the folder could not be made, so callers test for it before opening a store.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sb-store-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so afterwards pattern holds the real folder
    // name.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_StoreCachedRead(benchmark::State& state) {
  // Declared before the store, so it is destroyed after it and the folder goes last.
  BenchFolder folder;
  platform::PrefsStore store;
  if (folder.path().empty() || !store.Open(folder.path() / "prefs.db")) {
    state.SkipWithError("cannot open the store");
    return;
  }
  for (int i = 0; i < 100; ++i) store.SetInt("Key" + std::to_string(i), i);
  store.SetInt("EnergyPoints", 7);
  // Committed here so the timed reads run with no writes pending.
  store.Commit();
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("EnergyPoints", 10));
}
BENCHMARK(BM_StoreCachedRead);

void BM_StoreCommit10(benchmark::State& state) {
  BenchFolder folder;
  platform::PrefsStore store;
  if (folder.path().empty() || !store.Open(folder.path() / "prefs.db")) {
    state.SkipWithError("cannot open the store");
    return;
  }
  std::array<std::string, 10> keys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = "Key" + std::to_string(i);
  int value = 0;
  for (auto _ : state) {
    // The rising value gives each key new data every time: Key0 gets 1, then 11, then 21.
    for (const auto& key : keys) store.SetInt(key, ++value);
    if (!store.Commit()) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}
BENCHMARK(BM_StoreCommit10)->Unit(benchmark::kMicrosecond);

}  // namespace
