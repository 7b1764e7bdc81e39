#include "engine/DynamicResolution.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>

namespace {

using engine::DynamicResolution;
using engine::FrameCost;

constexpr double kTarget = DynamicResolution::kTargetSeconds;

// A simulated machine: a frame costs a fixed part plus a part that grows with
// the pixels drawn (the square of the scale), in milliseconds at scale 1,
// with a little deterministic noise on every frame.
struct Machine {
  double fixedMs;
  double pixelMs;
  double noise = 0.05;  // +- share of the frame
  std::uint32_t seed = 12345;

  double Frame(float scale) {
    seed = seed * 1664525u + 1013904223u;
    const double jitter =
        (static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0) * noise;
    return (fixedMs + pixelMs * static_cast<double>(scale) * static_cast<double>(scale)) * (1.0 + jitter) /
           1000.0;
  }
};

// Runs `seconds` of frames; the scale after each frame, with its time.
struct Timeline {
  std::vector<std::pair<double, float>> scales;  // (seconds into the run, scale after the frame)
  double clock = 0.0;

  template <typename AnyMachine>
  void For(DynamicResolution& auto_, AnyMachine& machine, double seconds) {
    const double end = clock + seconds;
    while (clock < end) {
      const auto frame = machine.Frame(auto_.scale());
      auto_.AddFrame(frame);
      clock += Length(frame);
      scales.emplace_back(clock, auto_.scale());
    }
  }
  static double Length(double frame) { return frame; }
  static double Length(const FrameCost& frame) { return frame.seconds; }
  // How often the scale changed after `from` seconds.
  int ChangesAfter(double from) const {
    int changes = 0;
    for (std::size_t i = 1; i < scales.size(); ++i)
      changes += scales[i].first > from && scales[i].second != scales[i - 1].second;
    return changes;
  }
  // When the scale changed last (0 if never).
  double LastChange() const {
    double last = 0.0;
    for (std::size_t i = 1; i < scales.size(); ++i)
      if (scales[i].second != scales[i - 1].second) last = scales[i].first;
    return last;
  }
};

double CostMs(const Machine& m, float scale) { return m.fixedMs + m.pixelMs * scale * scale; }

// A simulated machine whose display waits for its 60 Hz refresh: a frame
// lasts whole refresh intervals however cheap it was. The main thread and the
// GPU each cost a fixed part plus a part that grows with the pixels (ms at
// scale 1); the GPU's time for a frame is known `lag` frames later, as timer
// queries deliver it.
struct SyncedMachine {
  struct Part {
    double fixedMs, pixelMs;
    double Ms(float scale) const { return fixedMs + pixelMs * static_cast<double>(scale) * scale; }
  };
  Part cpu;
  std::optional<Part> gpu;  // none: the driver has no timer queries
  // Every frame reads as exactly one refresh, whatever it cost (a compositor
  // that paces the swaps).
  bool paced = false;
  int lag = 2;
  std::uint32_t seed = 777;
  std::deque<double> timed = {};  // GPU seconds of the latest frames, oldest first

  double Jitter() {
    seed = seed * 1664525u + 1013904223u;
    return 1.0 + (static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0) * 0.05;
  }
  double CostMs(float scale) const { return std::max(cpu.Ms(scale), gpu ? gpu->Ms(scale) : 0.0); }

  FrameCost Frame(float scale) {
    constexpr double kRefresh = 1.0 / 60.0;
    FrameCost frame;
    frame.cpuSeconds = cpu.Ms(scale) * Jitter() / 1000.0;
    double cost = frame.cpuSeconds;
    if (gpu) {
      const double gpuSeconds = gpu->Ms(scale) * Jitter() / 1000.0;
      cost = std::max(cost, gpuSeconds);
      timed.push_back(gpuSeconds);
      if (static_cast<int>(timed.size()) > lag) timed.pop_front();
      frame.gpuSeconds = timed.front();
    }
    frame.seconds = paced ? kRefresh : std::max(1.0, std::ceil(cost / kRefresh - 1e-9)) * kRefresh;
    return frame;
  }
};

TEST(DynamicResolution, SettlesWithinAFewSecondsOnTheHighestScaleThatHoldsTheFrame) {
  struct Case {
    const char* what;
    Machine machine;
    float least, most;  // where it must settle
  };
  const Case cases[] = {
      // 46 ms at full scale, as the level on two cores: only just fits at 0.5.
      {"a weak machine", {6.0, 40.0}, 0.5f, 0.525f},
      {"a middling machine", {4.0, 20.0}, 0.7f, 0.8f},
      {"a machine with room to spare", {3.0, 8.0}, 1.0f, 1.0f},
      {"too weak for any scale", {20.0, 30.0}, 0.5f, 0.5f},
      {"noisy frames, +-20 %", {4.0, 20.0, 0.2}, 0.65f, 0.8f},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    DynamicResolution auto_;
    Timeline run;
    run.For(auto_, c.machine, 20.0);
    EXPECT_LE(run.LastChange(), 3.0) << "settled within three seconds";
    EXPECT_EQ(run.ChangesAfter(3.0), 0) << "and does not pump afterwards";
    EXPECT_GE(auto_.scale(), c.least);
    EXPECT_LE(auto_.scale(), c.most);
    if (auto_.scale() > DynamicResolution::kMinScale) {
      EXPECT_LE(CostMs(c.machine, auto_.scale()), kTarget * 1000.0) << "the frame is held";
    }
  }
}

TEST(DynamicResolution, UnderVsyncJudgesWhatTheFrameCostNotHowLongItLasted) {
  using Part = SyncedMachine::Part;
  struct Case {
    const char* what;
    Part cpu;
    std::optional<Part> gpu;
    bool paced;
    int lag;
    float least, most;  // where it must settle
  };
  const Case cases[] = {
      // Every frame reads as one refresh; only the GPU's figure tells.
      {"GPU-bound, 40 ms at full scale, frames paced at the refresh",
       {3, 0},
       Part{2, 38},
       true,
       2,
       0.55f,
       0.65f},
      {"GPU-bound, 40 ms at full scale, frames lasting whole refreshes",
       {3, 0},
       Part{2, 38},
       false,
       2,
       0.55f,
       0.65f},
      {"GPU figures four frames late", {3, 0}, Part{2, 38}, false, 5, 0.55f, 0.65f},
      {"a few ms over: the frames last two refreshes, yet it drops a little",
       {3, 0},
       Part{2, 16},
       false,
       2,
       0.85f,
       0.95f},
      {"no timer queries: the main thread's time alone", {3, 30}, std::nullopt, true, 2, 0.6f, 0.7f},
      {"the main thread too slow for any scale", {24, 0}, Part{2, 6}, true, 2, 0.5f, 0.5f},
      {"cheap frames, every one reading as a refresh", {3, 0}, Part{2, 6}, true, 2, 1.0f, 1.0f},
      {"just under the budget", {3, 0}, Part{2, 13.5}, true, 2, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyncedMachine machine{c.cpu, c.gpu, c.paced, c.lag};
    DynamicResolution auto_;
    Timeline run;
    run.For(auto_, machine, 20.0);
    EXPECT_LE(run.LastChange(), 3.0) << "settled within three seconds";
    EXPECT_EQ(run.ChangesAfter(3.0), 0) << "and does not pump afterwards";
    EXPECT_GE(auto_.scale(), c.least);
    EXPECT_LE(auto_.scale(), c.most);
    if (auto_.scale() > DynamicResolution::kMinScale) {
      EXPECT_LE(machine.CostMs(auto_.scale()), kTarget * 1000.0) << "the frame is held";
    }
  }
}

TEST(DynamicResolution, RecoversWhenTheLoadDropsAndGivesWayWhenItReturns) {
  DynamicResolution auto_;
  Machine heavy{6.0, 40.0};
  Machine light{2.0, 8.0};
  Timeline run;
  run.For(auto_, heavy, 5.0);
  ASSERT_LE(auto_.scale(), 0.55f);
  run.For(auto_, light, 5.0);
  EXPECT_EQ(auto_.scale(), 1.0f) << "back to full scale once the load is gone";
  EXPECT_LE(run.LastChange(), 5.0 + 3.0) << "within three seconds";
  run.For(auto_, heavy, 5.0);
  EXPECT_LE(auto_.scale(), 0.55f);
  EXPECT_LE(run.LastChange(), 10.0 + 3.0);
}

TEST(DynamicResolution, StallsAndSingleHitchesDoNotMoveIt) {
  DynamicResolution auto_;
  Machine machine{3.0, 8.0};
  for (int frame = 0; frame < 600; ++frame) {
    double seconds = machine.Frame(auto_.scale());
    if (frame % 60 == 30) seconds = 0.030;  // a hitch once a second
    if (frame == 300) seconds = 2.0;        // a level load
    auto_.AddFrame(seconds);
    ASSERT_EQ(auto_.scale(), 1.0f) << "frame " << frame;
  }
}

// A phone drawing WebGL on its CPU: every frame at full scale takes longer
// than a stall. A run of them is its pace, so the scale drops; a single one
// (above) never moves it.
TEST(DynamicResolution, AMachineSlowerThanAStallEveryFrameStillScalesDown) {
  DynamicResolution auto_;
  Machine phone{40.0, 360.0};
  Timeline run;
  run.For(auto_, phone, 8.0);
  EXPECT_EQ(auto_.scale(), DynamicResolution::kMinScale);
}

TEST(DynamicResolution, StaysWithinItsBoundsWhateverItIsTold) {
  DynamicResolution auto_;
  for (double seconds : {-1.0, 0.0, std::nan(""), 1e9, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2})
    for (int i = 0; i < 20; ++i) auto_.AddFrame(seconds);
  EXPECT_EQ(auto_.scale(), DynamicResolution::kMinScale);
  for (int i = 0; i < 1000; ++i) auto_.AddFrame(0.010);
  EXPECT_EQ(auto_.scale(), DynamicResolution::kMaxScale);
  auto_.Reset(3.0f);
  EXPECT_EQ(auto_.scale(), DynamicResolution::kMaxScale);
  auto_.Reset(0.1f);
  EXPECT_EQ(auto_.scale(), DynamicResolution::kMinScale);
}

}  // namespace
