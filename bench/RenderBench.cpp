// The cost of drawing a frame of the level at 1280 x 720 off-screen, on
// whatever OpenGL the machine has (Mesa's llvmpipe on a machine without a GPU).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.hpp"
#include "engine/FramePresenter.hpp"
#include "engine/Log.hpp"
#include "engine/OffscreenContext.hpp"
#include "game/AutoPlayer.hpp"
#include "zorva/master/ZorvaSDK.hpp"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_RenderFrame(benchmark::State& state) {
  std::string error;
  auto context = engine::OffscreenContext::Create(kWidth, kHeight, engine::GlApi::Core33, error);
  if (!context) {
    state.SkipWithError(("no off-screen OpenGL: " + error).c_str());
    return;
  }
  const int quiet = engine::Log::Attach([](engine::LogLevel, std::string_view) {});
  engine::EngineOptions options;
  options.seed = 7;
  options.screenWidth = kWidth;
  options.screenHeight = kHeight;
  {
    engine::Engine engine(options);
    zorva::Bootstrap::Initialize();
    engine::FramePresenter presenter;
    // Into a match with the bot playing, so the view moves and the stalker is about.
    game::AutoPlayer player(engine);
    engine.scenes().LoadSceneNow("Game");
    for (int i = 0; i < 120; ++i) {
      player.BeforeFrame();
      engine.Frame(1.0 / 60.0);
    }
    engine::RenderStats stats;
    for (auto _ : state) {
      player.BeforeFrame();
      engine.Frame(1.0 / 60.0);
      context->Bind();
      presenter.Draw(engine, kWidth, kHeight);
      glFinish();  // llvmpipe draws when the frame is flushed: count that too
      stats = presenter.stats();
    }
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.SetLabel(context->renderer());
    zorva::ZorvaSDK::Shutdown();
    engine.Shutdown();
  }
  engine::Log::Detach(quiet);
}
BENCHMARK(BM_RenderFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
