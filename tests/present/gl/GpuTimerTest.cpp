#include "engine/GpuTimer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/Gl.hpp"
#include "engine/OffscreenContext.hpp"

namespace {

using engine::GlApi;
using engine::GpuTimer;

constexpr int kWidth = 640, kHeight = 360;

// A full-screen triangle whose every pixel does some arithmetic: a known
// amount of GPU work per draw.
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

class GpuTimerTest : public testing::TestWithParam<GlApi> {
 protected:
  void SetUp() override {
    std::string error;
    context_ = engine::OffscreenContext::Create(kWidth, kHeight, GetParam(), error);
    ASSERT_NE(context_, nullptr) << error;
    program_ = engine::GlProgram::Build("busy", kVertex, kFragment);
    glGenVertexArrays(1, &vao_);
  }
  void TearDown() override {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  }
  // One frame of `draws` full-screen passes, given to the GPU without waiting.
  void Frame(GpuTimer& timer, int draws) {
    timer.Begin();
    glUseProgram(program_.id());
    glBindVertexArray(vao_);
    for (int i = 0; i < draws; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
    timer.End();
    glFlush();
  }
  // Waits for the GPU, then lets an empty frame's end collect what finished.
  static std::optional<double> Collected(GpuTimer& timer) {
    glFinish();
    timer.Begin();
    timer.End();
    glFlush();
    return timer.latest();
  }
  static double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // A frame of `draws` passes on an idle GPU: its figure, and how long it took to finish.
  struct Measured {
    std::optional<double> gpu;
    double wall = 0.0;
  };
  Measured Measure(GpuTimer& timer, int draws) {
    Frame(timer, draws);  // the shader is ready before the clock starts
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    Frame(timer, draws);
    glFinish();
    const double wall = Since(start);
    return {Collected(timer), wall};
  }

  std::unique_ptr<engine::OffscreenContext> context_;
  engine::GlProgram program_;
  GLuint vao_ = 0;
};

// Both APIs (core OpenGL, and OpenGL ES with the timer extension). On the
// software rasteriser the timer takes the span of each frame on the GPU's clock.
TEST_P(GpuTimerTest, TimesEachFramesWorkOnTheGpusClock) {
  GpuTimer timer;
  ASSERT_TRUE(timer.available()) << "Mesa offers timestamps in both APIs";
  EXPECT_EQ(timer.method(), GpuTimer::Method::Span) << "llvmpipe draws on the CPU";
  EXPECT_FALSE(timer.latest().has_value()) << "nothing before the first frame";

  // A busy machine can stop any one run part way; the least of three light
  // frames is the light frame's own cost.
  std::optional<double> light;
  for (int i = 0; i < 3; ++i) {
    const Measured m = Measure(timer, 1);
    ASSERT_TRUE(m.gpu.has_value());
    light = light ? std::min(*light, *m.gpu) : *m.gpu;
  }
  const Measured heavy = Measure(timer, 16);
  ASSERT_TRUE(heavy.gpu.has_value());
  // A frame has a fixed cost of its own on the software rasteriser, so the
  // ratio stays well under sixteen; twice is far from a figure that ignores
  // the work.
  EXPECT_GT(*heavy.gpu, *light * 2.0) << "sixteen passes cost well over twice one";
  EXPECT_GT(*heavy.gpu, heavy.wall * 0.5) << "in seconds, close to the clock's";
  EXPECT_LT(*heavy.gpu, heavy.wall * 1.5 + 0.002);

  // Frames given back to back queue up on the GPU: each counts its own work,
  // not the wait behind the one before. A run the machine stopped part way
  // is tried again, up to three times.
  bool ownWork = false;
  for (int attempt = 0; attempt < 3 && !ownWork; ++attempt) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) Frame(timer, 16);
    glFinish();
    const double three = Since(start);
    const std::optional<double> last = Collected(timer);
    ASSERT_TRUE(last.has_value());
    ownWork = *last < three * 0.6;
  }
  EXPECT_TRUE(ownWork) << "the last of three frames counts one frame's work";

  // Work before the drawing (the frame's logic, or a software rasteriser's
  // share of it on the CPU) counts from the frame's start.
  // The start's timestamp is taken when the rasteriser reaches it, after the
  // call by as long as a busy machine keeps it waiting: the longest of three
  // tries counts most of the wait.
  double longest = 0.0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    timer.MarkFrameStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Frame(timer, 1);
    const std::optional<double> marked = Collected(timer);
    ASSERT_TRUE(marked.has_value());
    longest = std::max(longest, *marked);
  }
  EXPECT_GE(longest, 0.02);
  EXPECT_EQ(engine::TakeGlError(), "");
}

// The elapsed-time query a GPU is timed with counts the drawing only, not
// what the CPU did or waited for before it.
TEST_P(GpuTimerTest, ElapsedTimeLeavesOutTheWaitBeforeTheDrawing) {
  GpuTimer timer(GpuTimer::Method::Elapsed);
  ASSERT_TRUE(timer.available());
  EXPECT_EQ(timer.method(), GpuTimer::Method::Elapsed);
  const Measured heavy = Measure(timer, 16);
  ASSERT_TRUE(heavy.gpu.has_value());
  EXPECT_GT(*heavy.gpu, 0.0);
  EXPECT_LT(*heavy.gpu, heavy.wall * 1.5 + 0.002) << "in seconds";

  // The least of three tries, as a busy machine can stop the drawing itself.
  double least = 1.0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    timer.MarkFrameStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Frame(timer, 1);
    const std::optional<double> marked = Collected(timer);
    ASSERT_TRUE(marked.has_value());
    least = std::min(least, *marked);
  }
  EXPECT_LT(least, 0.03);
  EXPECT_EQ(engine::TakeGlError(), "");
}

TEST_P(GpuTimerTest, EndsWithoutBeginningAndBeginsTwiceWithoutAGlError) {
  for (const GpuTimer::Method method : {GpuTimer::Method::Span, GpuTimer::Method::Elapsed}) {
    GpuTimer timer(method);
    timer.End();
    timer.Begin();
    timer.Begin();
    timer.End();
    timer.End();
    EXPECT_TRUE(Collected(timer).has_value());
    EXPECT_EQ(engine::TakeGlError(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, GpuTimerTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         [](const testing::TestParamInfo<GlApi>& info) {
                           return info.param == GlApi::Es30 ? "Es30" : "Core33";
                         });

}  // namespace
