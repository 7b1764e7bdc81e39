// The game's clips (game/src/sound/synth/), registered with the engine by
// name: each one there, and each sounding as the mix is set for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SoundMeasures.hpp"
#include "engine/SynthClips.hpp"
#include "game/GameClips.hpp"

namespace {

using engine::SynthClips;
using game::clips::kBrightSampleRate;

TEST(GameClipsTest, EveryClipIsMonoAudibleAndInRange) {
  struct Case {
    const char* name;
    double seconds;
  };
  const Case cases[] = {{"wind", 23.0},      {"windhigh", 20.5},  {"static", 20.0},    {"breath", 21.25},
                        {"paper", 0.5},      {"click", 0.05},     {"sting", 1.5},      {"zoom", 0.35},
                        {"drone", 24.0},     {"throb", 21.0},     {"strings", 22.0},   {"heartbeat", 26.0},
                        {"pulse", 25.0},     {"menu", 40.0},      {"footstep1", 0.32}, {"footstep2", 0.32},
                        {"footstep3", 0.32}, {"footstep4", 0.32}, {"twig", 0.6},       {"twig2", 0.6},
                        {"owl", 1.9},        {"owl2", 1.9},       {"creak", 1.5},      {"creak2", 1.5},
                        {"rustle", 1.3},     {"rustle2", 1.3},    {"rise", 0.45}};
  // Every clip the game registers, and no other: the scenes guide's example,
  // built into these tests, registers one more.
  std::vector<std::string> names = SynthClips::Names();
  std::erase(names, "lantern-crackle");
  EXPECT_EQ(names.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = SynthClips::Get(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), SynthClips::SampleRate(c.name));
    EXPECT_NEAR(clip->length(), c.seconds, 1.0 / clip->sampleRate());
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
  }
}

TEST(GameClipsTest, ClipsAreSharedAndDistinct) {
  EXPECT_EQ(SynthClips::Get("wind"), SynthClips::Get("wind"));
  EXPECT_NE(SynthClips::Get("wind")->samples(), SynthClips::Get("static")->samples());
  EXPECT_EQ(SynthClips::Get("thunder"), nullptr);
  EXPECT_EQ(SynthClips::Get(""), nullptr);
}

// Seeded noise: making a clip again gives the same samples, and they vary
// from sample to sample so a stuck generator fails.
TEST(GameClipsTest, NoiseIsDeterministicAndNotConstant) {
  for (const std::string& name : SynthClips::Names()) {
    SCOPED_TRACE(name);
    auto clip = SynthClips::Make(name);
    const auto& s = clip->samples();
    EXPECT_EQ(s, SynthClips::Make(name)->samples());
    EXPECT_EQ(s, SynthClips::Get(name)->samples());
    std::size_t changes = 0;
    for (std::size_t i = 1; i < s.size(); ++i) changes += s[i] != s[i - 1];
    EXPECT_GT(changes, s.size() / 2);
  }
  EXPECT_EQ(SynthClips::Make("thunder"), nullptr);
}

// A loop played over and over must not click where it starts again: the step
// from its last sample to its first is no bigger than the steps around it.
TEST(GameClipsTest, LoopsCloseWithoutAClick) {
  for (const char* name :
       {"wind", "windhigh", "static", "breath", "drone", "throb", "strings", "heartbeat", "pulse", "menu"}) {
    SCOPED_TRACE(name);
    const auto& s = SynthClips::Get(name)->samples();
    const std::size_t n = s.size();
    float around = 0;
    for (std::size_t i = 1; i < 64; ++i)
      around = std::max({around, std::abs(s[i] - s[i - 1]), std::abs(s[n - i] - s[n - i - 1])});
    EXPECT_LE(std::abs(s[0] - s[n - 1]), around);
  }
}

// What the mix is set against, clip by clip, measured as a mixing engineer
// would (EBU R128 integrated loudness, through libebur128): each clip's
// loudness (a change to a synthesiser that makes it louder or quieter
// unbalances the mix, and shows here); what a phone's speaker keeps of it
// (the loudness lost through a 300 Hz high-pass, at most 4 LU, so on a phone
// the wind and the static do not drown the rest); and, for a loop, its
// length: none under 20 s, so no loop is heard coming round.
TEST(GameClipsTest, EachClipHasTheLoudnessTheMixIsSetForAndSurvivesAPhone) {
  struct Case {
    const char* name;
    double lufs;
    bool loop;
  };
  const Case cases[] = {{"wind", -19.2, true},   {"windhigh", -25.2, true}, {"static", -9.6, true},
                        {"breath", -19.2, true}, {"menu", -16.6, true},     {"drone", -22.6, true},
                        {"throb", -23.6, true},  {"strings", -16.4, true},  {"heartbeat", -11.8, true},
                        {"pulse", -14.3, true},  {"sting", -18.1, false},   {"paper", -16.9, false},
                        {"owl", -14.6, false},   {"creak", -20.7, false},   {"rustle", -13.9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = SynthClips::Get(c.name);
    ASSERT_NE(clip, nullptr);
    const sound::Signal signal{clip->samples(), 1, clip->sampleRate()};
    const double lufs = sound::IntegratedLoudness(signal);
    const double lost = sound::HighPassLoss(signal);
    EXPECT_NEAR(lufs, c.lufs, 1.0);
    EXPECT_LE(lost, 4.0) << "through a phone's speaker";
    if (c.loop) {
      EXPECT_GE(clip->length(), 20.0) << "a loop this short is heard coming round";
    }
    RecordProperty(std::string("lufs_") + c.name, std::to_string(lufs));
    RecordProperty(std::string("highpass_loss_") + c.name, std::to_string(lost));
  }
  // The wind's two layers come round together only after minutes.
  EXPECT_GE(sound::CombinedLoopSeconds(
                {SynthClips::Get("wind")->frameCount(), SynthClips::Get("windhigh")->frameCount()},
                kBrightSampleRate),
            120.0);
}

// The sting hits: its loudest moment is in its first 10 ms, where it goes
// from nothing to within 3 dB of its peak in under 2 ms, and the hit is
// bright (most of its energy above 1 kHz), not a swell of low sines.
TEST(GameClipsTest, TheStingHasARealTransient) {
  auto clip = SynthClips::Get("sting");
  ASSERT_EQ(clip->sampleRate(), kBrightSampleRate);
  const std::vector<float>& s = clip->samples();
  const auto frames = [&](double seconds) { return static_cast<std::size_t>(seconds * clip->sampleRate()); };
  float peak = 0, early = 0;
  std::size_t peakAt = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > peak) peak = std::abs(s[i]), peakAt = i;
  for (std::size_t i = 0; i < frames(0.002); ++i) early = std::max(early, std::abs(s[i]));
  EXPECT_LT(peakAt, frames(0.01));
  EXPECT_GT(early, peak / std::sqrt(2.0f));
  const sound::Signal hit{
      {s.begin(), s.begin() + static_cast<std::ptrdiff_t>(frames(0.05))}, 1, clip->sampleRate()};
  const sound::Signal bright = sound::HighPassed(hit, 1000.0);
  double all = 0, high = 0;
  for (std::size_t i = 0; i < hit.samples.size(); ++i) {
    all += static_cast<double>(hit.samples[i]) * hit.samples[i];
    high += static_cast<double>(bright.samples[i]) * bright.samples[i];
  }
  EXPECT_GT(high / all, 0.5);
}

double RmsDb(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(sum / static_cast<double>(s.size()));
}

// The stalker's arrival cue rises: louder and higher towards its end (more
// zero crossings a second), so it reads as something drawing near.
TEST(GameClipsTest, TheArrivalCueRisesInLoudnessAndPitch) {
  const auto& s = SynthClips::Get("rise")->samples();
  const std::size_t third = s.size() / 3;
  const auto part = [&](std::size_t from) {
    return std::vector<float>(s.begin() + from, s.begin() + from + third);
  };
  const auto crossings = [](const std::vector<float>& v) {
    int n = 0;
    for (std::size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
    return n;
  };
  const std::vector<float> first = part(0), last = part(2 * third);
  EXPECT_GT(RmsDb(last), RmsDb(first) + 10.0);
  EXPECT_GT(crossings(last), crossings(first) * 3 / 2);
}

}  // namespace
