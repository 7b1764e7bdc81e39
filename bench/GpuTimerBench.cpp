// What the GPU timer reports for a frame of N full-screen passes of a busy
// shader at 1280 x 720, against the steady clock's time for the same frame
// (from its start to glFinish): the figure should grow with the work and stay
// near the clock's. Timings belong here rather than in the tests, which a
// busy machine must not fail.
//
//   vrakel-bench --benchmark_filter=BM_GpuTimerFrame
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "OffscreenSession.hpp"
#include "present/Gl.hpp"
#include "present/GpuTimer.hpp"

namespace {

constexpr const char* kVertex = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";
constexpr const char* kFragment = R"(
out vec4 fragment;
void main() {
  float v = gl_FragCoord.x * 0.001;
  for (int i = 0; i < 48; ++i) v = sin(v * 1.7 + 0.3);
  fragment = vec4(v, 0.0, 0.0, 1.0);
}
)";

void BM_GpuTimerFrame(benchmark::State& state) {
  bench_support::OffscreenSession session(state);
  if (!session.ready()) return;
  session.context().Bind();
  engine::GlProgram program = engine::GlProgram::Build("busy", kVertex, kFragment);
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  engine::GpuTimer timer;
  if (!timer.available()) {
    state.SkipWithError("this context cannot time its frames");
    return;
  }
  const auto passes = static_cast<int>(state.range(0));
  double figures = 0.0, walls = 0.0;
  int timed = 0;
  for (auto _ : state) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    timer.MarkFrameStart();
    timer.Begin();
    glUseProgram(program.id());
    glBindVertexArray(vao);
    for (int i = 0; i < passes; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
    timer.End();
    glFinish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An empty frame collects the one just finished.
    timer.Begin();
    timer.End();
    glFlush();
    if (const std::optional<double> figure = timer.latest()) {
      figures += *figure;
      walls += wall;
      ++timed;
    }
  }
  glDeleteVertexArrays(1, &vao);
  if (timed == 0) return;
  state.counters["timer_ms"] = 1e3 * figures / timed;
  state.counters["clock_ms"] = 1e3 * walls / timed;
}
BENCHMARK(BM_GpuTimerFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
