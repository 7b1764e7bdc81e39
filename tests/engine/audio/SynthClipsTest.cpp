#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/SynthClips.hpp"

#include <cstring>
#include <filesystem>

#include "common/EngineFixture.hpp"
#include "engine/ContentCache.hpp"

namespace {

using engine::SynthClips;

TEST(SynthClipsTest, EveryClipIsMonoAudibleAndInRange) {
  struct Case {
    const char* name;
    double seconds;
  };
  const Case cases[] = {{"wind", 4.0},       {"static", 1.0},     {"breath", 3.0},     {"paper", 0.5},
                        {"click", 0.05},     {"sting", 1.5},      {"zoom", 0.35},      {"drone", 8.0},
                        {"throb", 8.0},      {"strings", 8.0},    {"heartbeat", 4.0},  {"pulse", 4.0},
                        {"menu", 16.0},      {"footstep1", 0.32}, {"footstep2", 0.32}, {"footstep3", 0.32},
                        {"footstep4", 0.32}, {"twig", 0.6},       {"owl", 1.9},        {"creak", 1.5},
                        {"rustle", 1.3},     {"rise", 0.45}};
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

double RmsDb(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(sum / static_cast<double>(s.size()));
}

// A loop played over and over must not click where it starts again: the step
// from its last sample to its first is no bigger than the steps around it.
TEST(SynthClipsTest, LoopsCloseWithoutAClick) {
  for (const char* name :
       {"wind", "static", "breath", "drone", "throb", "strings", "heartbeat", "pulse", "menu"}) {
    SCOPED_TRACE(name);
    const auto& s = SynthClips::Get(name)->samples();
    const std::size_t n = s.size();
    float around = 0;
    for (std::size_t i = 1; i < 64; ++i)
      around = std::max({around, std::abs(s[i] - s[i - 1]), std::abs(s[n - i] - s[n - i - 1])});
    EXPECT_LE(std::abs(s[0] - s[n - 1]), around);
  }
}

// The game's mix sets each source's volume against these loudnesses (RMS over
// the whole clip, dB below full scale): a clip made louder or quieter by a
// change to its synthesiser unbalances the mix, and shows here.
TEST(SynthClipsTest, EachClipHasTheLoudnessTheMixIsSetFor) {
  struct Case {
    const char* name;
    double db;
  };
  const Case cases[] = {
      {"wind", -16.1},      {"static", -10.8},    {"breath", -17.8},    {"paper", -16.1},
      {"click", -18.5},     {"sting", -13.7},     {"zoom", -14.6},      {"drone", -14.9},
      {"throb", -20.3},     {"strings", -15.8},   {"heartbeat", -11.1}, {"pulse", -13.3},
      {"menu", -15.4},      {"footstep1", -19.9}, {"footstep2", -20.3}, {"footstep3", -19.2},
      {"footstep4", -20.8}, {"twig", -27.6},      {"owl", -15.5},       {"creak", -21.8},
      {"rustle", -16.9},    {"rise", -16.8}};
  for (const Case& c : cases) {
    const double db = RmsDb(SynthClips::Get(c.name)->samples());
    EXPECT_NEAR(db, c.db, 1.0) << c.name;
    RecordProperty(std::string("rms_db_") + c.name, std::to_string(db));
  }
}

// The stalker's arrival cue rises: louder and higher towards its end (more
// zero crossings a second), so it reads as something drawing near.
TEST(SynthClipsTest, TheArrivalCueRisesInLoudnessAndPitch) {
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

// A clip kept in the content cache is the made one sample for sample, a
// later run takes it from there, and an entry that is stale or damaged is
// made again and replaced.
TEST(SynthClipsTest, ACachedClipIsTheMadeOneUntilItsVersionChanges) {
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  const std::vector<float> made = SynthClips::Make("heartbeat")->samples();
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "heartbeat")->samples(), made);
  const std::filesystem::path entry = cache.EntryPath("clip-heartbeat");
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "heartbeat")->samples(), made);

  // What a later run gets is what the entry holds, not a new synthesis.
  std::vector<float> quieter = made;
  for (float& x : quieter) x *= 0.5f;
  const auto bytesOf = [](const std::vector<float>& v) {
    std::vector<std::uint8_t> bytes(v.size() * sizeof(float));
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
  };
  const std::string key = "synth clip heartbeat v" + std::to_string(SynthClips::kVersion) + " mono " +
                          std::to_string(SynthClips::kSampleRate) + " Hz float32";
  ASSERT_TRUE(cache.Store("clip-heartbeat", key, bytesOf(quieter)));
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "heartbeat")->samples(), quieter);

  struct Case {
    const char* what;
    int version;                   // the synthesisers' version asked for
    std::function<void()> before;  // what happens to the entry first
  };
  const Case cases[] = {
      {"a newer synthesiser", SynthClips::kVersion + 1, [] {}},
      {"a damaged entry", SynthClips::kVersion,
       [&] { std::filesystem::resize_file(entry, std::filesystem::file_size(entry) - 3); }},
      {"samples cut mid-float", SynthClips::kVersion,
       [&] { ASSERT_TRUE(cache.Store("clip-heartbeat", key, std::vector<std::uint8_t>(6, 0))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cache.Store("clip-heartbeat", key, bytesOf(quieter)));
    c.before();
    EXPECT_EQ(SynthClips::LoadOrMake(cache, "heartbeat", c.version)->samples(), made);
    EXPECT_EQ(SynthClips::LoadOrMake(cache, "heartbeat", c.version)->samples(), made) << "kept for next time";
  }
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "thunder"), nullptr);
}

}  // namespace
