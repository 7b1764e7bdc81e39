// The cost of one durable save: encode, write a temporary file, fsync it,
// rename it over the old one and fsync the folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/KeyValueStore.hpp"

namespace {

void BM_StoreSave(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vrakel-store-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    engine::KeyValueStore store(dir / "prefs.json");
    // About fifty entries of the kinds a game keeps: settings, progress, a few JSON blobs.
    for (int i = 0; i < 20; ++i) store.SetInt("setting" + std::to_string(i), i);
    for (int i = 0; i < 20; ++i) store.SetFloat("volume" + std::to_string(i), 0.05f * static_cast<float>(i));
    for (int i = 0; i < 10; ++i)
      store.SetString("json-data" + std::to_string(i), R"({"level": )" + std::to_string(i) +
                                                           R"(, "stars": [1, 2, 3], "name": "Stage \"A\""})");
    if (!store.Save()) state.SkipWithError("first save failed");

    int counter = 0;
    for (auto _ : state) {
      store.SetInt("counter", ++counter);
      if (!store.Save()) {
        state.SkipWithError("save failed");
        break;
      }
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

}  // namespace
