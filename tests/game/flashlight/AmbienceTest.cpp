/*
 * Loads small JSON scenes, and the scene named Game, and steps simulated time to check how an
 * AmbienceSound waits, moves and plays, and how PoliceLights take turns. The tests read what the
 * components leave behind: the ambience's position, the lights' enabled state and the one-shots
 * recorded by the AudioSource. The one-shot list grows as sounds play, so its size before and
 * after a step tells what is new. Sample times are chosen to fall between two events, so changing
 * a delay in a scene means changing the steps that go with it.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Engine.hpp"
#include "engine/Light.hpp"
#include "engine/Random.hpp"
#include "engine/Scenes.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using testing_support::GameTest;

// `sounds` is pasted in as raw JSON, so it must be a complete array such as ["wind"]. Equal
// minTime and maxTime take the chance out of the delay: a cycle is due at 1 s, 2 s and so on.
std::string AmbienceScene(const std::string& sounds) {
  return R"({"objects": [
    {"id": "player", "name": "Player", "position": [10, 2, 20]},
    {"id": "amb", "name": "Ambience", "components": [{"type": "AudioSource"},
      {"type": "AmbienceSound", "Player": {"ref": "player"}, "soundsFX": )" +
         sounds + R"(, "minTime": 1, "maxTime": 1, "radius": 5}]}
  ]})";
}

class AmbienceTest : public GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  engine::Vector3 AmbiencePosition() { return world().Find("Ambience")->transform().position(); }
  // Measures on the ground plane and ignores y, because the height is checked separately against
  // the player's.
  float DistanceFromPlayer() {
    const engine::Vector3 a = AmbiencePosition(), p = world().Find("Player")->transform().position();
    return std::hypot(a.x - p.x, a.z - p.z);
  }
};

// Samples at 0.9 s, 1.1 s and 2.1 s, so the cycles due at 1 s and 2 s each fall between two
// samples and a frame of rounding does not matter.
TEST_P(AmbienceTest, EachCycleMovesAroundThePlayerPlaysAndSchedulesTheNext) {
  const std::string sounds = GetParam();
  // Compares the text itself, so an empty list must be written exactly as "[]" in the parameters
  // below.
  const bool silent = sounds == "[]";
  LoadScene(AmbienceScene(sounds));
  auto& source = Get<engine::AudioSource>("Ambience");

  Seconds(0.9);
  EXPECT_EQ(AmbiencePosition(), engine::Vector3(0.0f)) << "nothing before the delay";
  EXPECT_EQ(source.oneShots().size(), 0u);

  Seconds(0.2);
  EXPECT_NEAR(DistanceFromPlayer(), 5.0f, 1e-3);
  EXPECT_FLOAT_EQ(AmbiencePosition().y, 2.0f);
  EXPECT_EQ(source.oneShots().size(), silent ? 0u : 1u);

  // The next cycle follows the player wherever it went.
  world().Find("Player")->transform().SetPosition({-30, 0, 4});
  const engine::Vector3 before = AmbiencePosition();
  Seconds(1.0);
  // The player has moved about 43 units away, so the two circles of radius 5 cannot touch and a
  // new place must differ from the old one.
  EXPECT_NE(AmbiencePosition(), before);
  EXPECT_NEAR(DistanceFromPlayer(), 5.0f, 1e-3);
  EXPECT_FLOAT_EQ(AmbiencePosition().y, 0.0f);
  // With no sounds the object still moves but records no shot, and the loop below then has nothing
  // to check.
  ASSERT_EQ(source.oneShots().size(), silent ? 0u : 2u);
  for (const auto& shot : source.oneShots()) {
    ASSERT_NE(shot.clip, nullptr);
    EXPECT_TRUE(shot.clip->name() == "wind" || shot.clip->name() == "sting") << shot.clip->name();
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, AmbienceTest, ::testing::Values("[]", R"(["wind", "sting"])"));

// With a seed of its own the ambience repeats its own sequence and leaves
// the game's random source alone; without one it draws from the game's.
TEST_F(GameTest, AnAmbienceWithItsOwnSeedLeavesTheGamesRandomSourceAlone) {
  struct Case {
    const char* seed;
    bool ownSource;
  };
  // Seed 0 stands for no seed of its own, so that case expects the game's source to be drawn from.
  for (const Case& c : {Case{"0", false}, Case{"7", true}}) {
    SCOPED_TRACE(c.seed);
    std::vector<engine::Vector3> places[2];
    for (auto& run : places) {
      // Both runs start the game's source in the same state, which also gives the check after the
      // run a known point to compare with.
      engine::Random::InitState(99);
      LoadScene(R"({"objects": [{"id": "player", "name": "Player"},
        {"name": "Ambience", "components": [{"type": "AudioSource"}, {"type": "AmbienceSound",
         "Player": {"ref": "player"}, "soundsFX": ["owl"], "minTime": 1, "maxTime": 2, "minPitch": 0.8,
         "maxPitch": 1.2, "minVolume": 0.5, "randomSeed": )" +
                std::string(c.seed) + "}]}]}");
      for (int second = 0; second < 12; ++second) {
        Seconds(1.0);
        run.push_back(world().Find("Ambience")->transform().position());
      }
      // A fresh source seeded with 99 gives the value the game's source would give next if nobody
      // had drawn from it. Equality therefore means that the run left it untouched.
      EXPECT_EQ(engine::Random::value() == engine::RandomSource(99).value(), c.ownSource);
    }
    if (c.ownSource) {
      EXPECT_EQ(places[0], places[1]);
    }
  }
}

// In the level the night's random sounds are the forest's, placed around
// the player: never the stalker's sting or static, which mean something.
// They are never quite the same twice: of two variants of each sound, each
// played at its own pitch (within about three semitones) and level.
TEST_F(GameTest, TheLevelsRandomSoundsAreTheForestsNeverTheStalkers) {
  engine_.scenes().LoadSceneNow("Game");
  Frames(1);
  world().Find("Vrakel")->SetActive(false);
  engine::GameObject* ambience = world().Find("Ambience");
  ASSERT_NE(ambience, nullptr);
  auto& source = *ambience->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source.spatial);
  std::set<std::string> heard;
  std::set<float> pitches, levels;
  for (int second = 0; second < 180; ++second) {
    // Remembers the count so that the inner loop looks at this second's shots alone. The position
    // is read at the end of the second, not at the moment of the shot.
    const std::size_t before = source.oneShots().size();
    Seconds(1.0);
    if (source.oneShots().size() == before) continue;
    const engine::Vector3 at = ambience->transform().position();
    const engine::Vector3 player = world().Find("Player")->transform().position();
    EXPECT_GT(std::hypot(at.x - player.x, at.z - player.z), 2.0f) << "placed away from the player";
    for (std::size_t i = before; i < source.oneShots().size(); ++i) {
      const engine::AudioSource::OneShot& shot = source.oneShots()[i];
      ASSERT_NE(shot.clip, nullptr);
      heard.insert(shot.clip->name());
      pitches.insert(shot.pitch);
      levels.insert(shot.volumeScale);
      EXPECT_TRUE(shot.pitch >= 0.84f && shot.pitch <= 1.16f) << shot.pitch;
      EXPECT_TRUE(shot.volumeScale >= 0.45f && shot.volumeScale <= 1.0f) << shot.volumeScale;
    }
  }
  // Four sounds in two variants make eight possible names, so five different ones prove that at
  // least one sound was heard in both variants.
  EXPECT_GE(heard.size(), 5u);
  for (const std::string& name : heard) {
    // A second variant carries a trailing 2, so "owl2" is checked as "owl".
    const std::string sound = name.back() == '2' ? name.substr(0, name.size() - 1) : name;
    EXPECT_TRUE(sound == "twig" || sound == "owl" || sound == "creak" || sound == "rustle") << name;
  }
  EXPECT_GE(pitches.size(), 10u);
  EXPECT_GE(levels.size(), 10u);
}

TEST_F(GameTest, PoliceLightsAlternateRedAndBlue) {
  LoadScene(R"({"objects": [
    {"id": "red", "name": "Red", "components": [{"type": "Light"}]},
    {"id": "blue", "name": "Blue", "components": [{"type": "Light"}]},
    {"id": "police", "components": [{"type": "PoliceLights", "redLight": {"ref": "red"},
      "blueLight": {"ref": "blue"}, "flashDuration": 0.5}]}
  ]})");
  auto& red = Get<engine::Light>("Red");
  auto& blue = Get<engine::Light>("Blue");
  for (int half = 0; half < 6; ++half) {
    // The first quarter second puts the samples in the middle of the half-second turns: 0.25 s,
    // 0.75 s, 1.25 s and so on, red on the even ones.
    Seconds(half == 0 ? 0.25 : 0.5);
    const bool redTurn = half % 2 == 0;
    EXPECT_EQ(red.enabled(), redTurn) << "half " << half;
    EXPECT_EQ(blue.enabled(), !redTurn) << "half " << half;
  }
}

}  // namespace
