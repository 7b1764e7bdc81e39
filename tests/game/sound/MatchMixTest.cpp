// What a player hears over whole matches: the built-in player plays from the
// menu, and every frame of the match the loudness of each bed is worked out
// from its clip's loudness and the gain its source is heard at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SoundMeasures.hpp"
#include "common/EngineFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scenes.hpp"
#include "engine/SynthClips.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "game/AutoPlayer.hpp"
#include "game/TensionBed.hpp"

namespace {

double Rms(const char* clip) {
  const auto& s = engine::SynthClips::Get(clip)->samples();
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// The level a looping source is heard at: its clip's RMS times its gain, 0
// while it is silent or gone.
double Heard(engine::GameObject* object, double rms, bool curve = true) {
  if (object == nullptr || !object->activeInHierarchy()) return 0.0;
  auto* source = object->GetComponent<engine::AudioSource>();
  if (source == nullptr || !source->clipPlaying()) return 0.0;
  return rms * (curve ? source->gain() : engine::AudioSource::CurveGain({}, source->volume));
}

struct Fractions {
  int frames = 0;
  int louder = 0;      // static above the wind
  int muchLouder = 0;  // by 6 dB or more
  void Add(double glitch, double wind) {
    ++frames;
    louder += glitch > wind;
    muchLouder += glitch >= wind * std::pow(10.0, 6.0 / 20.0);
  }
  double ofLouder() const { return frames ? static_cast<double>(louder) / frames : 0; }
  double ofMuchLouder() const { return frames ? static_cast<double>(muchLouder) / frames : 0; }
};

// Over three whole matches the glitch's static is louder than the wind and
// the tension bed together only when the stalker is in the player's face, a
// sliver of the time (the bed's lulls aside, where everything stands out),
// where the plain glitch volume (as heard with no mix
// curve, against the old wind of 0.35) was louder for most of it. Yet it
// still warns: within the stare's reach (glitch volume 0.8 and up, 10 m) it
// is never more than 8 dB under them, however thick the bed has grown (the
// bed gives way to it; against the wind alone before the first page, it is
// within 1 dB there, see StaticMixTest). A broadband hiss over a tonal bed,
// it carries further than these plain levels say.
TEST(MatchMixTest, TheStaticWarnsOnlyWhenTheStalkerIsNear) {
  const double staticRms = Rms("static"), windRms = Rms("wind");
  std::vector<std::pair<const char*, double>> ambience;
  for (const char* name :
       {"Wind", "WindHigh", "DroneBed", "DroneThrob", "DroneStrings", "DroneHeartbeat", "DronePulse"})
    ambience.push_back({name, 0.0});
  const char* clips[] = {"wind", "windhigh", "drone", "throb", "strings", "heartbeat", "pulse"};
  for (std::size_t i = 0; i < ambience.size(); ++i) ambience[i].second = Rms(clips[i]);
  Fractions heard, plain;
  int nearFrames = 0;
  double nearQuietest = 1e9;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    engine::EngineOptions options;
    options.seed = seed;
    engine::Engine engine(options);
    engine.Boot("Startup");
    game::AutoPlayer player(engine);
    for (int frame = 0; frame < 20 * 60 * 60 && !player.outcome(); ++frame) {
      player.BeforeFrame();
      engine.Frame(1.0 / 60.0);
      if (engine.scenes().activeSceneName() != "Game") continue;
      // In the bed's lulls everything stands out, as it should.
      auto* bed = engine.world().FindObjectOfType<game::TensionBed>();
      if (bed != nullptr && bed->LullLevel() < 1.0f) continue;
      engine::GameObject* glitch = engine.world().Find("GlitchSound");
      engine::GameObject* wind = engine.world().Find("Wind");
      // What the static has to carry over: the wind and the bed, heard together.
      double around = 0;
      for (const auto& [name, rms] : ambience) around += std::pow(Heard(engine.world().Find(name), rms), 2);
      const double glitchHeard = Heard(glitch, staticRms), windHeard = std::sqrt(around);
      heard.Add(glitchHeard, windHeard);
      plain.Add(Heard(glitch, staticRms, false), wind ? windRms * 0.35 : 0.0);
      auto* source = glitch ? glitch->GetComponent<engine::AudioSource>() : nullptr;
      if (source && glitchHeard > 0 && source->volume >= 0.8f) {
        ++nearFrames;
        nearQuietest = std::min(nearQuietest, 20 * std::log10(glitchHeard / windHeard));
      }
    }
    ASSERT_TRUE(player.outcome().has_value());
    engine.Shutdown();
  }
  std::printf(
      "static louder than the wind: %.1f %% of %d frames (by 6 dB: %.1f %%); plain volume: %.1f %% "
      "(%.1f %%); within 10 m (%d frames) at least %+.1f dB\n",
      100 * heard.ofLouder(), heard.frames, 100 * heard.ofMuchLouder(), 100 * plain.ofLouder(),
      100 * plain.ofMuchLouder(), nearFrames, nearQuietest);
  ASSERT_GT(heard.frames, 2 * 60 * 60);
  EXPECT_GT(plain.ofLouder(), 0.5) << "the matches have the stalker near for long";
  EXPECT_LT(heard.ofLouder(), 0.05);
  EXPECT_LT(heard.ofMuchLouder(), 0.02);
  ASSERT_GT(nearFrames, 0);
  EXPECT_GE(nearQuietest, -8.0);
}

// In the level, the stalker's distance sets the glitch's volume and the mix
// curve turns it into a level against the wind (as it blows before the first
// page): faint far off, rising steeply from 15 m in, near level with the wind
// at 10 m and above it only closer.
TEST(StaticMixTest, TheStalkersDistanceSetsTheStaticsLevelAgainstTheWind) {
  engine::Engine engine(engine::EngineOptions{});
  engine.scenes().LoadSceneNow("Game");
  engine.Frame(1.0 / 60.0);
  engine::GameObject* player = engine.world().Find("Player");
  engine::GameObject* stalker = engine.world().Find("Vrakel");
  auto* glitch = engine.world().Find("GlitchSound")->GetComponent<engine::AudioSource>();
  auto* wind = engine.world().Find("Wind")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(player && stalker && glitch && wind);
  const double staticRms = Rms("static"), windRms = Rms("wind");
  struct Case {
    float metres;
    double db;  // the static against the wind
  };
  const Case cases[] = {{25, -25.0},  {20, -20.1}, {15, -12.8}, {10, -1.0},
                        {8.75f, 2.0}, {7.5f, 6.0}, {6, 8.6}};
  double previous = -1e9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    // Behind the player, so no stare starts.
    const engine::Vector3 at = player->transform().position() - player->transform().forward() * c.metres;
    stalker->transform().SetPosition({at.x, player->transform().position().y, at.z});
    engine.Frame(1.0 / 60.0);
    const double db = 20 * std::log10(staticRms * glitch->gain() / (windRms * wind->gain()));
    EXPECT_NEAR(glitch->volume, 1.0f - (c.metres - 5.0f) / 25.0f, 1e-4f)
        << "the volume is the nearness rule's";
    EXPECT_NEAR(db, c.db, 1.0);
    EXPECT_GT(db, previous) << "nearer is louder";
    previous = db;
  }
  engine.Shutdown();
}

// The loudness (LUFS) of looping sources heard together at `gains`: the
// clips are unrelated loops, so their powers add.
double Together(const std::vector<std::pair<engine::AudioSource*, float>>& sources) {
  double power = 0;
  for (const auto& [source, gain] : sources) {
    auto clip = source->clip();
    if (!clip || gain <= 0) continue;
    const double lufs = sound::IntegratedLoudness({clip->samples(), 1, clip->sampleRate()});
    power += static_cast<double>(gain) * gain * std::pow(10.0, lufs / 10.0);
  }
  return power > 0 ? 10.0 * std::log10(power) : -INFINITY;
}

// The tension curve. Each page milestone thickens the bed, and by the
// seventh page it is at least 6 LU louder than at the first; the wind gives
// way as it climbs, so the bed that starts as a hum under the wind ends
// standing well above it.
TEST(MatchMixTest, TheBedClimbsWithThePagesAndTheWindGivesWay) {
  engine::Engine engine(engine::EngineOptions{});
  engine.scenes().LoadSceneNow("Game");
  engine.Frame(1.0 / 60.0);
  auto* bed = engine.world().FindObjectOfType<game::TensionBed>();
  ASSERT_NE(bed, nullptr);
  ASSERT_EQ(bed->layers.size(), 5u);
  std::vector<engine::AudioSource*> wind;
  for (const char* name : {"Wind", "WindHigh"}) {
    engine::GameObject* object = engine.world().Find(name);
    ASSERT_NE(object, nullptr) << name;
    wind.push_back(object->GetComponent<engine::AudioSource>());
  }
  ASSERT_EQ(bed->ducked, wind);
  double bedAt[5], windAt[5];
  for (int level = 0; level < 5; ++level) {
    bed->SetLevel(level);
    std::vector<std::pair<engine::AudioSource*, float>> layers, gusts;
    for (std::size_t i = 0; i < bed->layers.size(); ++i)
      layers.push_back({bed->layers[i],
                        engine::AudioSource::CurveGain(bed->layers[i]->volumeCurve, bed->TargetVolume(i))});
    for (engine::AudioSource* source : wind) gusts.push_back({source, source->volume * bed->DuckGain()});
    bedAt[level] = Together(layers);
    windAt[level] = Together(gusts);
    std::printf("level %d: bed %.1f LUFS, wind %.1f LUFS\n", level, bedAt[level], windAt[level]);
    if (level > 0) {
      EXPECT_GT(bedAt[level], bedAt[level - 1] + 1.5) << "level " << level;
      EXPECT_LT(windAt[level], windAt[level - 1]) << "level " << level;
    }
  }
  EXPECT_GE(bedAt[4] - bedAt[1], 6.0) << "from the first page to the seventh";
  EXPECT_LE(windAt[4] - windAt[0], -6.0);
  EXPECT_LT(bedAt[0], windAt[0]) << "a hum under the wind at first";
  EXPECT_GT(bedAt[4], windAt[4] + 6.0) << "well above it by the seventh page";
  engine.Shutdown();
}

}  // namespace
