// The registry of synthesised clips, with no game linked: the clips here are
// the only ones registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/CacheEntries.hpp"
#include "common/EngineFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/Scenes.hpp"
#include "engine/SynthClips.hpp"
#include "engine/SynthTools.hpp"
#include "engine/World.hpp"

namespace {

using engine::SynthClip;
using engine::SynthClips;

// A quarter of a second of 500 Hz at whatever rate it is made at: its length
// and its cycles show the registry set synth::Rate() to the clip's rate.
std::vector<float> Tone() {
  using namespace engine::synth;
  std::vector<float> s(Frames(0.25));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = Clip(0.5 * std::sin(2 * kPi * 500.0 * At(i)));
  return s;
}
ENGINE_REGISTER_SYNTH_CLIP("test-tone", 8000, 3, Tone);

// Seeded noise, a second long, at another rate.
ENGINE_REGISTER_SYNTH_CLIP("test-hiss", 11025, 1, [] {
  engine::synth::Noise noise(0x54455354u);
  std::vector<float> s(static_cast<std::size_t>(engine::synth::Rate()));
  for (float& v : s) v = 0.25f * noise.Next();
  return s;
});

std::vector<std::uint8_t> BytesOf(const std::vector<float>& v) {
  std::vector<std::uint8_t> bytes(v.size() * sizeof(float));
  std::memcpy(bytes.data(), v.data(), bytes.size());
  return bytes;
}

std::string KeyOf(const char* name, int version, int rate) {
  return "synth clip " + std::string(name) + " v" + std::to_string(version) + " mono " +
         std::to_string(rate) + " Hz float32";
}

// What a file registers is there by name, made at its rate, and nothing else
// is: the engine registers no clip of its own (every test file's names start
// with "test-").
TEST(SynthClipsTest, ARegisteredClipIsMadeAtItsRateAndShared) {
  const std::vector<std::string> names = SynthClips::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "test-tone"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "test-hiss"), names.end());
  for (const std::string& name : names) EXPECT_EQ(name.rfind("test-", 0), 0u) << name;
  auto tone = SynthClips::Get("test-tone");
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->name(), "test-tone");
  EXPECT_EQ(tone->channels(), 1);
  EXPECT_EQ(tone->sampleRate(), 8000);
  EXPECT_EQ(SynthClips::SampleRate("test-tone"), 8000);
  EXPECT_EQ(tone->frameCount(), 2000u);
  EXPECT_FLOAT_EQ(tone->samples()[4], 0.5f) << "a quarter of a 500 Hz cycle is 4 samples at 8 kHz";
  EXPECT_EQ(SynthClips::Get("test-tone"), tone) << "made once and shared";
  EXPECT_NE(SynthClips::Make("test-tone"), tone) << "made afresh";
  EXPECT_EQ(SynthClips::Make("test-tone")->samples(), tone->samples());
  EXPECT_EQ(SynthClips::Get("test-hiss")->frameCount(), 11025u);
  for (const char* unknown : {"", "thunder", "test-ton"}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(SynthClips::Get(unknown), nullptr);
    EXPECT_EQ(SynthClips::Make(unknown), nullptr);
    EXPECT_EQ(SynthClips::SampleRate(unknown), 0);
  }
}

TEST(SynthClipsDeathTest, ANameRegisteredTwiceStopsTheProgramNamingIt) {
  EXPECT_DEATH(SynthClips::Register("test-tone", SynthClip{8000, 1, Tone}),
               "Two synthesised clips are registered as \"test-tone\"");
  EXPECT_DEATH(SynthClips::Register("test-silent", SynthClip{8000, 1, {}}),
               "\"test-silent\" is registered without a maker");
}

class SynthClipSourceTest : public testing_support::EngineTest {};

// Scene data names a registered clip; the source plays it for as long as it
// lasts, and a one-shot by name plays over it.
TEST_F(SynthClipSourceTest, AnAudioSourcePlaysARegisteredClipByName) {
  engine_.scenes().LoadSceneFromText("Audio", R"({"objects": [{"name": "Radio", "components": [
    {"type": "AudioSource", "clip": "test-hiss", "playOnAwake": true, "spatial": false}]}]})");
  auto* source = world().FindObjectOfType<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  Frames(1);
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_EQ(source->clip(), SynthClips::Get("test-hiss"));
  EXPECT_EQ(source->clip()->samples(), SynthClips::Make("test-hiss")->samples());
  EXPECT_TRUE(source->isPlaying());
  source->PlayOneShotNamed("test-tone");
  ASSERT_EQ(source->oneShots().size(), 1u);
  EXPECT_EQ(source->oneShots()[0].clip, SynthClips::Get("test-tone"));
  EXPECT_EQ(source->activeOneShots(), 1u);
  Frames(30);  // past the quarter-second tone, not the second of hiss
  EXPECT_EQ(source->activeOneShots(), 0u);
  EXPECT_TRUE(source->isPlaying());
  Frames(40);
  EXPECT_FALSE(source->isPlaying()) << "the hiss lasts a second";
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "no clip named"));
}

// A registered clip kept in the content cache is the made one sample for
// sample, a later run takes it from there, and an entry that is stale (an
// older version or another rate) or damaged is made again and replaced.
TEST(SynthClipsTest, ACachedClipIsTheMadeOneUntilItsVersionChanges) {
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  const std::vector<float> made = SynthClips::Make("test-tone")->samples();
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-tone")->samples(), made);
  const std::filesystem::path entry = cache.EntryPath("clip-test-tone");
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-tone")->samples(), made);

  // What a later run gets is what the entry holds, not a new synthesis.
  std::vector<float> quieter = made;
  for (float& x : quieter) x *= 0.5f;
  const std::string key = KeyOf("test-tone", 3, 8000);
  ASSERT_TRUE(cache.Store("clip-test-tone", key, BytesOf(quieter)));
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-tone")->samples(), quieter);

  struct Case {
    const char* what;
    SynthClip clip;                // what makes the clip now
    std::function<void()> before;  // what happens to the entry first
  };
  const Case cases[] = {
      {"a newer maker", {8000, 4, Tone}, [] {}},
      {"another rate", {16000, 3, Tone}, [] {}},
      {"a damaged entry",
       {8000, 3, Tone},
       [&] { std::filesystem::resize_file(entry, std::filesystem::file_size(entry) - 3); }},
      {"samples cut mid-float",
       {8000, 3, Tone},
       [&] { ASSERT_TRUE(cache.Store("clip-test-tone", key, std::vector<std::uint8_t>(6, 0))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cache.Store("clip-test-tone", key, BytesOf(quieter)));
    c.before();
    const std::vector<float> expected = SynthClips::LoadOrMake(cache, "test-tone", c.clip)->samples();
    {
      engine::synth::RateScope rate(c.clip.sampleRate);
      EXPECT_EQ(expected, Tone());
    }
    EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-tone", c.clip)->samples(), expected)
        << "kept for next time";
    EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-tone", c.clip)->sampleRate(), c.clip.sampleRate);
  }
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "thunder"), nullptr);
}

// A well-kept entry whose samples no maker gives (not numbers, past full
// scale) or that claims more than a clip can hold is refused with one warning
// naming it, and the made clip replaces it: nothing reaches the mixer.
TEST(SynthClipsTest, ACachedClipWithSamplesNoMakerGivesIsMadeAgain) {
  const std::vector<float> made = SynthClips::Make("test-hiss")->samples();
  const std::string key = KeyOf("test-hiss", 1, 11025);
  struct Case {
    const char* what;
    float sample;         // written over one sample of the made clip
    std::uint64_t claim;  // else, the content length the entry claims
    const char* warning;
  };
  const Case cases[] = {
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, "is nan"},
      {"infinity", std::numeric_limits<float>::infinity(), 0, "is inf"},
      {"minus infinity", -std::numeric_limits<float>::infinity(), 0, "is -inf"},
      {"a huge value", 1e30f, 0, "is 1e+30"},
      {"just past full scale", 1.0001f, 0, "outside -1 to 1"},
      {"a sparse terabyte", 0, testing_support::kTerabyte, "1099511627776 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    engine::ContentCache cache(dir.path);
    std::vector<float> samples = made;
    samples[samples.size() / 3] = c.sample;
    ASSERT_TRUE(cache.Store("clip-test-hiss", key, BytesOf(samples)));
    if (c.claim != 0) testing_support::ClaimContent(cache.EntryPath("clip-test-hiss"), c.claim);
    testing_support::LogCapture log;
    EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-hiss")->samples(), made);
    const auto warnings = log.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"clip-test-hiss\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    EXPECT_EQ(std::filesystem::file_size(cache.EntryPath("clip-test-hiss")),
              32 + key.size() + made.size() * sizeof(float))
        << "the made clip replaced the entry";
  }
}

// A clip longer than the cache takes back is made and played, but not
// written, to be refused on every later run.
TEST(SynthClipsTest, AClipTooLongToKeepIsMadeButNotWritten) {
  testing_support::TempDir dir;
  engine::ContentCache cache(dir.path);
  const int rate = 100;
  const SynthClip longest{rate, 1,
                          [] { return std::vector<float>(SynthClips::kMaxCachedSeconds * 100, 0.5f); }};
  const SynthClip tooLong{rate, 1,
                          [] { return std::vector<float>(SynthClips::kMaxCachedSeconds * 100 + 1, 0.5f); }};
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-longest", longest)->frameCount(), 12000u);
  EXPECT_TRUE(std::filesystem::exists(cache.EntryPath("clip-test-longest")));
  testing_support::LogCapture log;
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-longest", longest)->frameCount(), 12000u);
  EXPECT_EQ(SynthClips::LoadOrMake(cache, "test-too-long", tooLong)->frameCount(), 12001u);
  EXPECT_FALSE(std::filesystem::exists(cache.EntryPath("clip-test-too-long")));
  EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty()) << "the longest clip kept is taken back";
}

}  // namespace
