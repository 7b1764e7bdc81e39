#include "present/GpuTimer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "present/Gl.hpp"
#include "present/OffscreenContext.hpp"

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
// software rasteriser the timer takes the span of each frame on the GPU's
// clock, which is the machine's monotonic clock there. What the figures mean
// is tested on a controlled clock (GpuTimerLogic below); here, that the
// context's queries give them, in seconds, judged by order alone: a figure
// lies within the stretch of the steady clock around its frame, and the
// frame's logic counts from its start.
TEST_P(GpuTimerTest, TimesEachFramesWorkOnTheGpusClock) {
  GpuTimer timer;
  ASSERT_TRUE(timer.available()) << "Mesa offers timestamps in both APIs";
  EXPECT_EQ(timer.method(), GpuTimer::Method::Span) << "llvmpipe draws on the CPU";
  EXPECT_FALSE(timer.latest().has_value()) << "nothing before the first frame";

  const Measured heavy = Measure(timer, 16);
  ASSERT_TRUE(heavy.gpu.has_value());
  EXPECT_GT(*heavy.gpu, 0.0);
  EXPECT_LE(*heavy.gpu, heavy.wall) << "in seconds, within the frame's stretch";

  // However long the machine keeps the rasteriser waiting, the sleep lies
  // between the start's timestamp and the frame's end.
  glFinish();
  const auto before = std::chrono::steady_clock::now();
  timer.MarkFrameStart();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Frame(timer, 1);
  glFinish();
  const double wall = Since(before);
  const std::optional<double> marked = Collected(timer);
  ASSERT_TRUE(marked.has_value());
  EXPECT_GE(*marked, 0.020) << "the frame's logic counts from its start";
  EXPECT_LE(*marked, wall);
  EXPECT_EQ(engine::TakeGlError(), "");
}

// The elapsed-time query a GPU is timed with counts the drawing only, not
// what the CPU did or waited for before it: the figure lies within the
// drawing's own stretch, which leaves the sleep out.
TEST_P(GpuTimerTest, ElapsedTimeLeavesOutTheWaitBeforeTheDrawing) {
  GpuTimer timer(GpuTimer::Method::Elapsed);
  ASSERT_TRUE(timer.available());
  EXPECT_EQ(timer.method(), GpuTimer::Method::Elapsed);
  const Measured heavy = Measure(timer, 16);
  ASSERT_TRUE(heavy.gpu.has_value());
  EXPECT_GT(*heavy.gpu, 0.0);
  EXPECT_LE(*heavy.gpu, heavy.wall) << "in seconds";

  timer.MarkFrameStart();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  glFinish();
  const auto drawing = std::chrono::steady_clock::now();
  Frame(timer, 1);
  glFinish();
  const double wall = Since(drawing);
  const std::optional<double> marked = Collected(timer);
  ASSERT_TRUE(marked.has_value());
  EXPECT_LE(*marked, wall);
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

// The timer's logic on a GPU of the test's own: a clock that moves only when
// told, and a queue of work the GPU gets through in order, one command after
// the other, from when it is given (or from when the work before it ends).
struct FakeGpu {
  static constexpr std::int64_t kMs = 1'000'000;
  std::int64_t clock = 0;      // now, on the CPU and on the GPU
  std::int64_t busyUntil = 0;  // when the GPU finishes what it was given
  std::map<int, std::int64_t> readyAt, result;
  std::optional<int> open;  // the elapsed-time query open, if any
  std::int64_t openedAt = 0;
  bool jumped = false;
  int timestamps = 0;  // timestamp queries placed

  // When the GPU gets to what is given now.
  std::int64_t Reached() const { return std::max(clock, busyUntil); }
  void Spend(std::int64_t ms) { clock += ms * kMs; }
  void Draw(std::int64_t ms) { busyUntil = Reached() + ms * kMs; }
  void Finish() { clock = Reached(); }

  class Queries final : public engine::GpuQueries {
   public:
    explicit Queries(FakeGpu& gpu) : gpu_(gpu) {}
    std::int64_t Now() override { return gpu_.clock; }
    void BeginElapsed(int query) override {
      gpu_.open = query;
      gpu_.openedAt = gpu_.Reached();
    }
    void EndElapsed() override {
      const int query = gpu_.open.value();
      gpu_.readyAt[query] = gpu_.Reached();
      gpu_.result[query] = gpu_.Reached() - gpu_.openedAt;
      gpu_.open.reset();
    }
    void Timestamp(int query) override {
      ++gpu_.timestamps;
      gpu_.readyAt[query] = gpu_.result[query] = gpu_.Reached();
    }
    bool Ready(int query) override { return gpu_.clock >= gpu_.readyAt.at(query); }
    std::uint64_t Result(int query) override { return static_cast<std::uint64_t>(gpu_.result.at(query)); }
    bool Disjoint() override { return std::exchange(gpu_.jumped, false); }

   private:
    FakeGpu& gpu_;
  };
};

class GpuTimerLogic : public testing::Test {
 protected:
  GpuTimer Timer(GpuTimer::Method method) {
    return GpuTimer(std::make_unique<FakeGpu::Queries>(gpu_), method);
  }
  // A frame: `logic` ms of the CPU's work after its start, then `draw` ms of drawing.
  void Frame(GpuTimer& timer, std::int64_t logic, std::int64_t draw, bool mark = true) {
    if (mark) timer.MarkFrameStart();
    gpu_.Spend(logic);
    timer.Begin();
    gpu_.Draw(draw);
    timer.End();
  }
  static double Ms(const std::optional<double>& seconds) { return seconds ? *seconds * 1e3 : -1.0; }

  FakeGpu gpu_;
};

TEST_F(GpuTimerLogic, ASpanCountsTheFramesLogicAndDrawingAndNothingElse) {
  struct Case {
    const char* name;
    bool mark;
    double ms;
  };
  // Without a marked start the frame starts at its drawing.
  for (const Case c : {Case{"marked", true, 13.0}, Case{"unmarked", false, 8.0}}) {
    SCOPED_TRACE(c.name);
    gpu_ = {};
    GpuTimer timer = Timer(GpuTimer::Method::Span);
    ASSERT_TRUE(timer.available());
    gpu_.Spend(40);  // the wait for the display before the frame
    Frame(timer, 5, 8, c.mark);
    gpu_.Finish();
    gpu_.Spend(30);
    Frame(timer, 0, 1);  // collects the first frame's figure as it starts
    EXPECT_DOUBLE_EQ(Ms(timer.latest()), c.ms);
  }
}

TEST_F(GpuTimerLogic, AFrameQueuedBehindTheOneBeforeCountsOnlyItsOwnWork) {
  GpuTimer timer = Timer(GpuTimer::Method::Span);
  Frame(timer, 0, 10);  // the GPU is busy until 10 ms
  Frame(timer, 1, 10);  // started at 0 ms, drawn from 10 ms to 20 ms
  gpu_.Spend(9);        // 10 ms: the first is done
  Frame(timer, 0, 1);
  EXPECT_DOUBLE_EQ(Ms(timer.latest()), 10.0);
  gpu_.Spend(10);  // 20 ms: the second is done
  Frame(timer, 0, 1);
  EXPECT_DOUBLE_EQ(Ms(timer.latest()), 10.0) << "not the 20 ms since its start";
}

TEST_F(GpuTimerLogic, ElapsedTimeCountsTheDrawingNotTheWaitBeforeIt) {
  GpuTimer timer = Timer(GpuTimer::Method::Elapsed);
  Frame(timer, 60, 8);
  gpu_.Finish();
  Frame(timer, 0, 1);
  EXPECT_DOUBLE_EQ(Ms(timer.latest()), 8.0);
}

TEST_F(GpuTimerLogic, ResultsAreReadAsTheyArriveWithoutWaitingForThem) {
  GpuTimer timer = Timer(GpuTimer::Method::Span);
  // The first frame keeps the GPU 100 ms and the CPU gives one every 10 ms:
  // four queries wait, and the frames beyond go untimed rather than waiting.
  for (int i = 0; i < 6; ++i) {
    Frame(timer, 0, i == 0 ? 100 : 10);
    gpu_.Spend(10);
  }
  EXPECT_EQ(gpu_.timestamps, 4);
  EXPECT_FALSE(timer.latest().has_value());
  EXPECT_TRUE(timer.available());
  // At 115 ms the first two are in (100 ms, then 10 ms from 100 to 110 ms):
  // the newest is the figure, and a query is free again.
  gpu_.Spend(55);
  Frame(timer, 0, 1);
  EXPECT_DOUBLE_EQ(Ms(timer.latest()), 10.0);
  EXPECT_EQ(gpu_.timestamps, 5);
}

TEST_F(GpuTimerLogic, GivesUpOnResultsThatNeverCome) {
  GpuTimer timer = Timer(GpuTimer::Method::Elapsed);
  gpu_.busyUntil = std::numeric_limits<std::int64_t>::max() / 2;  // a GPU that never finishes
  // Four queries placed, then frames with none free: a free one now and
  // then keeps the timer going; a long run of none ends it.
  for (int i = 0; i < 4; ++i) Frame(timer, 1, 1);
  for (int i = 0; i < 119; ++i) Frame(timer, 1, 1);
  gpu_.readyAt[0] = 0;  // one result in at last
  gpu_.result[0] = 2 * FakeGpu::kMs;
  Frame(timer, 1, 1);
  EXPECT_DOUBLE_EQ(Ms(timer.latest()), 2.0);
  for (int i = 0; i < 119; ++i) Frame(timer, 1, 1);
  EXPECT_TRUE(timer.available());
  Frame(timer, 1, 1);
  EXPECT_FALSE(timer.available());
  EXPECT_FALSE(timer.latest().has_value());
  Frame(timer, 1, 1);  // and nothing more is asked of the GPU
}

TEST_F(GpuTimerLogic, AJumpOfTheGpusClockThrowsItsResultsAway) {
  GpuTimer timer = Timer(GpuTimer::Method::Span);
  Frame(timer, 2, 5);
  gpu_.Finish();
  gpu_.jumped = true;
  Frame(timer, 2, 5);
  EXPECT_FALSE(timer.latest().has_value());
  gpu_.Finish();
  Frame(timer, 2, 5);
  EXPECT_DOUBLE_EQ(Ms(timer.latest()), 7.0);
}

}  // namespace
