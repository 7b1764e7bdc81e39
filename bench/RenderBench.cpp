// The cost of drawing a frame of the level at 1280 x 720 off-screen, on
// whatever OpenGL the machine has (Mesa's llvmpipe on a machine without a GPU).
#include <benchmark/benchmark.h>

#include "OffscreenSession.hpp"
#include "engine/FramePresenter.hpp"
#include "engine/Gl.hpp"
#include "game/AutoPlayer.hpp"

namespace {

using bench_support::kHeight;
using bench_support::kWidth;

void BM_RenderFrame(benchmark::State& state) {
  bench_support::OffscreenSession session(state);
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
  engine::RenderStats stats;
  for (auto _ : state) {
    player.BeforeFrame();
    engine.Frame(1.0 / 60.0);
    session.context().Bind();
    presenter.Draw(engine, kWidth, kHeight);
    glFinish();  // llvmpipe draws when the frame is flushed: count that too
    stats = presenter.stats();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.SetLabel(session.context().renderer());
}
BENCHMARK(BM_RenderFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
