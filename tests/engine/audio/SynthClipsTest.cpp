#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/SynthClips.hpp"

namespace {

using engine::SynthClips;

TEST(SynthClipsTest, EveryClipIsMonoAudibleAndInRange) {
  struct Case {
    const char* name;
    double seconds;
  };
  const Case cases[] = {{"wind", 4.0},   {"static", 1.0}, {"breath", 3.0}, {"paper", 0.5},
                        {"click", 0.05}, {"sting", 1.5},  {"zoom", 0.35}};
  EXPECT_EQ(SynthClips::Names().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = SynthClips::Get(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), SynthClips::kSampleRate);
    EXPECT_NEAR(clip->length(), c.seconds, 1.0 / SynthClips::kSampleRate);
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
  }
}

TEST(SynthClipsTest, ClipsAreSharedAndDistinct) {
  EXPECT_EQ(SynthClips::Get("wind"), SynthClips::Get("wind"));
  EXPECT_NE(SynthClips::Get("wind")->samples(), SynthClips::Get("static")->samples());
  EXPECT_EQ(SynthClips::Get("thunder"), nullptr);
  EXPECT_EQ(SynthClips::Get(""), nullptr);
}

// Seeded noise: making a clip again gives the same samples, and they vary
// from sample to sample so a stuck generator fails.
TEST(SynthClipsTest, NoiseIsDeterministicAndNotConstant) {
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

}  // namespace
