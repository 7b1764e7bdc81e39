// The cost of drawing a frame of the level at 1280 x 720 off-screen, on
// whatever OpenGL the machine has (Mesa's llvmpipe on a machine without a GPU),
// at the render scales the Settings offer and with the automatic one, on the
// whole machine and on two cores (a phone's or an old laptop's share).
//
//   vrakel-bench --benchmark_filter=BM_RenderFrame              every variant
//   vrakel-bench --benchmark_filter='BM_RenderFrame/.*cores:2'  the weak machine
#include <benchmark/benchmark.h>

#include <chrono>

#include "OffscreenSession.hpp"
#include "engine/Clock.hpp"
#include "engine/DynamicResolution.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Scenes.hpp"
#include "game/AutoPlayer.hpp"
#include "present/FramePresenter.hpp"
#include "present/Gl.hpp"

namespace {

using bench_support::kHeight;
using bench_support::kWidth;

constexpr float kAuto = 0.0f;

// One frame as the program draws it: the game's step, then the drawing,
// finished (llvmpipe draws when the frame is flushed: that counts too).
// What it cost, for the automatic scale.
engine::FrameCost DrawFrame(engine::Engine& engine, game::AutoPlayer& player,
                            engine::FramePresenter& presenter, bench_support::OffscreenSession& session) {
  const double start = engine::SteadySeconds();
  const double cpuStart = engine::ThreadCpuSeconds();
  presenter.MarkFrameStart();
  player.BeforeFrame();
  engine.Frame(1.0 / 60.0);
  session.context().Bind();
  presenter.Draw(engine, kWidth, kHeight);
  const double cpu = engine::ThreadCpuSeconds() - cpuStart;
  glFinish();
  return {engine::SteadySeconds() - start, cpu, presenter.gpuSeconds()};
}

// `scale` is a fixed render scale, or kAuto; `cores` 0 for the whole machine.
void BM_RenderFrame(benchmark::State& state, float scale, int cores) {
  bench_support::OffscreenSession session(state, cores);
  if (!session.ready()) return;
  engine::Engine& engine = session.engine();
  engine::FramePresenter presenter;
  // Into a match with the bot playing, so the view moves and the stalker is about.
  game::AutoPlayer player(engine);
  engine.scenes().LoadSceneNow("Game");
  for (int i = 0; i < 120; ++i) {
    player.BeforeFrame();
    engine.Frame(1.0 / 60.0);
  }
  engine::DynamicResolution automatic;
  // The automatic scale settles on drawn frames before the timing starts:
  // until it has held for a second, three seconds at most.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto changed = start;
  engine.quality().sceneRenderScale = scale == kAuto ? automatic.scale() : scale;
  for (int i = 0; i < 8 || (scale == kAuto && Clock::now() - changed < std::chrono::seconds(1) &&
                            Clock::now() - start < std::chrono::seconds(3));
       ++i) {
    const engine::FrameCost cost = DrawFrame(engine, player, presenter, session);
    if (scale == kAuto) {
      automatic.AddFrame(cost);
      if (automatic.scale() != engine.quality().sceneRenderScale) changed = Clock::now();
      engine.quality().sceneRenderScale = automatic.scale();
    }
  }
  engine::RenderStats stats;
  for (auto _ : state) {
    const engine::FrameCost cost = DrawFrame(engine, player, presenter, session);
    if (scale == kAuto) {
      automatic.AddFrame(cost);
      engine.quality().sceneRenderScale = automatic.scale();
    }
    stats = presenter.stats();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["scale"] = engine.quality().sceneRenderScale;
  state.SetLabel(session.context().renderer());
}

// Each render scale the Settings offer and the automatic one, on the whole
// machine and on two cores.
const bool kRegistered = [] {
  struct Variant {
    const char* name;
    float scale;
    int cores;
  };
  const Variant variants[] = {
      {"BM_RenderFrame/scale:1.0", 1.0f, 0},         {"BM_RenderFrame/scale:0.75", 0.75f, 0},
      {"BM_RenderFrame/scale:0.5", 0.5f, 0},         {"BM_RenderFrame/scale:auto", kAuto, 0},
      {"BM_RenderFrame/scale:1.0/cores:2", 1.0f, 2}, {"BM_RenderFrame/scale:0.75/cores:2", 0.75f, 2},
      {"BM_RenderFrame/scale:0.5/cores:2", 0.5f, 2}, {"BM_RenderFrame/scale:auto/cores:2", kAuto, 2},
  };
  for (const Variant& v : variants)
    benchmark::RegisterBenchmark(v.name, BM_RenderFrame, v.scale, v.cores)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  return true;
}();

}  // namespace
