// What a player hears over whole matches: the built-in player plays from the
// menu, and every frame of the match the loudness of each bed is worked out
// from its clip's loudness and the gain its source is heard at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "common/EngineFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scenes.hpp"
#include "engine/SynthClips.hpp"
#include "engine/World.hpp"
#include "game/AutoPlayer.hpp"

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

// Over three whole matches the glitch's static is louder than the wind only
// when the stalker is in the player's face, a sliver of the time, where the
// plain glitch volume (as heard with no mix curve, against the old wind of
// 0.35) was louder for most of it. Yet it still warns: within the stare's
// reach (glitch volume 0.8 and up, 10 m) it is never more than 3 dB under
// the wind.
TEST(MatchMixTest, TheStaticWarnsOnlyWhenTheStalkerIsNear) {
  const double staticRms = Rms("static"), windRms = Rms("wind");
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
      engine::GameObject* glitch = engine.world().Find("GlitchSound");
      engine::GameObject* wind = engine.world().Find("Wind");
      const double glitchHeard = Heard(glitch, staticRms), windHeard = Heard(wind, windRms);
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
  ASSERT_GT(heard.frames, 3 * 60 * 60);
  EXPECT_GT(plain.ofLouder(), 0.5) << "the matches have the stalker near for long";
  EXPECT_LT(heard.ofLouder(), 0.05);
  EXPECT_LT(heard.ofMuchLouder(), 0.02);
  ASSERT_GT(nearFrames, 0);
  EXPECT_GE(nearQuietest, -3.5);
}

// In the level, the stalker's distance sets the glitch's volume and the mix
// curve turns it into a level against the wind: faint far off, rising
// steadily, level with the wind at 8.75 m and above it only closer.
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
  const Case cases[] = {{25, -20.0},  {20, -15.1}, {15, -9.0}, {10, -3.0},
                        {8.75f, 0.0}, {7.5f, 4.0}, {6, 6.6}};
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

}  // namespace
