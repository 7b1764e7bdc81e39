#include "engine/DynamicResolution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using engine::DynamicResolution;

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

  void For(DynamicResolution& auto_, Machine& machine, double seconds) {
    const double end = clock + seconds;
    while (clock < end) {
      const double frame = machine.Frame(auto_.scale());
      auto_.AddFrame(frame);
      clock += frame;
      scales.emplace_back(clock, auto_.scale());
    }
  }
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
