// The game's level: loading it (navigation mesh included) and one frame of a
// match with the stalker about and the built-in player playing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Light.hpp"
#include "engine/Log.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/NavMesh.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/AutoPlayer.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

// An engine with the game's assets and the SDK started, as the program runs it.
class GameSession {
 public:
  // `cacheDir` empty: no content cache, everything is made afresh.
  explicit GameSession(const std::filesystem::path& cacheDir = {}) : engine_(Options(cacheDir)) {
    quiet_ = engine::Log::Attach([](engine::LogLevel, std::string_view) {});
    engine_.application().systemLanguage = engine::SystemLanguage::English;
    zorva::Bootstrap::Initialize();
  }
  ~GameSession() {
    zorva::ZorvaSDK::Shutdown();
    engine_.Shutdown();
    engine::Log::Detach(quiet_);
  }

  engine::Engine& engine() { return engine_; }

 private:
  static engine::EngineOptions Options(const std::filesystem::path& cacheDir) {
    engine::EngineOptions options;
    options.seed = 7;
    options.cacheDir = cacheDir;
    return options;
  }

  engine::Engine engine_;
  int quiet_ = 0;
};

void BM_SceneLoadGame(benchmark::State& state) {
  GameSession session;
  for (auto _ : state) {
    session.engine().scenes().LoadSceneNow("Game");
    session.engine().navMesh().EnsureBaked();
    benchmark::DoNotOptimize(session.engine().navMesh().polygonCount());
  }
}
BENCHMARK(BM_SceneLoadGame)->Unit(benchmark::kMillisecond);

// As a later start loads the level: the navigation mesh comes from the cache
// the first load filled.
void BM_SceneLoadGameCached(benchmark::State& state) {
  char folder[] = "/tmp/vrakel-bench-cache-XXXXXX";
  if (mkdtemp(folder) == nullptr) return state.SkipWithError("no temporary folder");
  {
    GameSession session(folder);
    session.engine().scenes().LoadSceneNow("Game");
    session.engine().navMesh().EnsureBaked();
    for (auto _ : state) {
      session.engine().scenes().LoadSceneNow("Game");
      session.engine().navMesh().EnsureBaked();
      if (!session.engine().navMesh().lastBakeFromCache()) state.SkipWithError("the mesh was baked afresh");
      benchmark::DoNotOptimize(session.engine().navMesh().polygonCount());
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SceneLoadGameCached)->Unit(benchmark::kMillisecond);

void BM_GameFrame(benchmark::State& state) {
  GameSession session;
  engine::Engine& engine = session.engine();
  std::optional<game::AutoPlayer> player;
  // Into a match: the pages placed, the stalker about, the bot under way.
  auto startMatch = [&] {
    player.emplace(engine);
    engine.scenes().LoadSceneNow("Game");
    for (int i = 0; i < 120; ++i) {
      player->BeforeFrame();
      engine.Frame(1.0 / 60.0);
    }
  };
  startMatch();
  for (auto _ : state) {
    player->BeforeFrame();
    engine.Frame(1.0 / 60.0);
    if (player->outcome() || engine.scenes().activeSceneName() != "Game") {
      state.PauseTiming();
      startMatch();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// What the presentation asks the world for every frame in the level: meshes,
// lights, cameras, canvases and audio sources, from the index by type...
void BM_FindByTypeInLevel(benchmark::State& state) {
  GameSession session;
  engine::World& world = session.engine().world();
  session.engine().scenes().LoadSceneNow("Game");
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.FindObjectsOfType<engine::MeshRenderer>());
    benchmark::DoNotOptimize(world.FindObjectsOfType<engine::Light>());
    benchmark::DoNotOptimize(world.FindObjectsOfType<engine::Camera>());
    benchmark::DoNotOptimize(world.FindObjectsOfType<engine::Canvas>());
    benchmark::DoNotOptimize(world.FindObjectsOfType<engine::AudioSource>(true));
  }
  state.counters["components"] = static_cast<double>(world.componentCount());
}
BENCHMARK(BM_FindByTypeInLevel)->Unit(benchmark::kMicrosecond);

// ...and as five scans of every object would answer it, for comparison.
template <class T>
std::vector<T*> Scan(const engine::World& world, bool includeInactive = false) {
  std::vector<T*> out;
  for (const auto& o : world.objects()) {
    if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
  }
  return out;
}
void BM_FindByTypeInLevelScanning(benchmark::State& state) {
  GameSession session;
  engine::World& world = session.engine().world();
  session.engine().scenes().LoadSceneNow("Game");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Scan<engine::MeshRenderer>(world));
    benchmark::DoNotOptimize(Scan<engine::Light>(world));
    benchmark::DoNotOptimize(Scan<engine::Camera>(world));
    benchmark::DoNotOptimize(Scan<engine::Canvas>(world));
    benchmark::DoNotOptimize(Scan<engine::AudioSource>(world, true));
  }
}
BENCHMARK(BM_FindByTypeInLevelScanning)->Unit(benchmark::kMicrosecond);

}  // namespace
