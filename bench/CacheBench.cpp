// What a start pays to take a texture from the content cache: reading one
// 512 x 512 entry and checking it, against hashing alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ContentCache.hpp"

namespace {

constexpr std::size_t kTextureBytes = 512 * 512 * 4;

std::vector<std::uint8_t> Texture() {
  std::vector<std::uint8_t> bytes(kTextureBytes);
  std::uint32_t x = 1;
  // A multiplicative step with 32-bit wraparound fills the buffer from a fixed start, so every run
  // hashes and stores the same bytes. The top byte is taken because the low bits of such a
  // sequence repeat after short periods; the first value, 1015568748, gives 60.
  for (auto& b : bytes) b = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  return bytes;
}

void BM_ContentHash(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Texture();
  for (auto _ : state) benchmark::DoNotOptimize(engine::ContentHash(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ContentHash)->Unit(benchmark::kMicrosecond);

void BM_ContentCacheLoadTexture(benchmark::State& state) {
  namespace fs = std::filesystem;
  // The process id keeps benchmark runs going at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vrakel-cache-bench-" + std::to_string(::getpid()));
  {
    // The inner scope destroys the cache before its folder is deleted below.
    engine::ContentCache cache(dir);
    // No return is needed on failure: after SkipWithError the timed loop runs no iterations, and
    // the folder is still removed.
    if (!cache.Store("texture-page1-512", "scene texture page1 v1 512x512", Texture()))
      state.SkipWithError("store failed");
    for (auto _ : state) {
      auto loaded = cache.Load("texture-page1-512", "scene texture page1 v1 512x512", kTextureBytes);
      if (!loaded) {
        state.SkipWithError("load failed");
        // SkipWithError does not leave a range-for loop that is already running, so the break
        // must.
        break;
      }
      benchmark::DoNotOptimize(loaded->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextureBytes));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ContentCacheLoadTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
