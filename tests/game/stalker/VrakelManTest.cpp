#include "game/VrakelMan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Vector3;

// Level ground, a player at eye height facing +Z with a body the stalker's
// ray can hit, and the figure 8 units in front of them. The wall waits far
// away until a test moves it in between.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [80, 1, 80], "isStatic": true}]},
  {"id": "player", "name": "Player", "position": [0, 1, 0],
   "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}]},
  {"name": "Wall", "position": [0, 1, 300], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},
  {"id": "cam", "name": "Camera", "components": [{"type": "GlitchEffect"}]},
  {"id": "glitchAudio", "name": "GlitchAudio", "components": [{"type": "AudioSource", "clip": "static"}]},
  {"id": "caught", "name": "LoseVrakel", "active": false},
  {"id": "lose", "name": "Lose", "components": [{"type": "LoseGame", "loseVrakel": {"ref": "caught"}}]},
  {"id": "sting", "name": "Sting", "components": [{"type": "AudioSource", "clip": "sting"}]},
  {"id": "arrival", "name": "Arrival", "components": [{"type": "AudioSource", "clip": "rise"}]},
  {"name": "Figure", "position": [0, 1, 8], "components": [
    {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
    {"type": "VrakelMan", "player": {"ref": "player"}, "glitch": {"ref": "cam"},
     "glitchAudio": {"ref": "glitchAudio"}, "loseGame": {"ref": "lose"}, "jumpSound": {"ref": "sting"},
     "arrivalSound": {"ref": "arrival"}}]}
]})";

class VrakelManTest : public testing_support::GameTest {
 protected:
  VrakelManTest() {
    LoadScene(kLevel);
    Frames(1);  // the figure starts with a re-roll; the tests place it themselves
  }
  game::VrakelMan& figure() { return Get<game::VrakelMan>("Figure"); }
  engine::Transform& player() { return world().Find("Player")->transform(); }
  // The figure `distance` units along +Z from the player, at the player's
  // height, nothing stared yet; the player turned `yaw` degrees from it.
  void Place(float distance, float yaw = 0.0f) {
    figure().transform().SetPosition({0, 1, distance});
    figure().ResetTeleportation();
    player().SetEulerAngles({0, yaw, 0});
  }
  float FigureZ() { return figure().transform().position().z; }
  bool Caught() { return world().Find("LoseVrakel") != nullptr; }
};

TEST_F(VrakelManTest, NearnessSetsTearingAndGlitchVolumeAndFiveUnitsCatches) {
  const struct {
    float distance;
    float intensity;
    bool caught;
  } cases[] = {{4, 1, true}, {5, 1, true}, {17.5f, 0.5f, false}, {30, 0, false}, {40, 0, false}};
  auto& glitch = Get<engine::GlitchEffect>("Camera");
  auto& audio = Get<engine::AudioSource>("GlitchAudio");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    for (const auto& o : world().objects())
      if (o->name() == "LoseVrakel") o->SetActive(false);
    glitch.SetIntensity(0.25f);
    audio.SetVolume(0.25f);
    Place(c.distance, 180);  // looking away: no stare
    Frames(1);
    EXPECT_FLOAT_EQ(figure().distanceToPlayer, c.distance);
    EXPECT_FLOAT_EQ(glitch.intensity, c.intensity);
    EXPECT_FLOAT_EQ(audio.volume, c.intensity);
    EXPECT_EQ(Caught(), c.caught);
  }
}

TEST_F(VrakelManTest, AStareOfThreeSecondsJumpsToSixUnitsThenThreeAndTheNextFrameCatches) {
  Place(8);
  const float start = engine::Time::time();
  std::optional<float> atSix, atThree, caught;
  for (int frame = 0; frame < 8 * 60 && !caught; ++frame) {
    Frames(1);
    const float t = engine::Time::time() - start;
    if (!atSix && std::abs(FigureZ() - 6) < 1e-3f) atSix = t;
    if (!atThree && std::abs(FigureZ() - 3) < 1e-3f) {
      atThree = t;
      EXPECT_FALSE(Caught()) << "caught in the frame of the jump";
    }
    if (Caught()) caught = t;
    EXPECT_FLOAT_EQ(figure().transform().position().x, 0);
    EXPECT_FLOAT_EQ(figure().transform().position().y, 1);
  }
  ASSERT_TRUE(atSix && atThree && caught);
  EXPECT_NEAR(*atSix, 4.0f, 3.0f / 60);
  EXPECT_NEAR(*atThree, 5.0f, 3.0f / 60);
  EXPECT_NEAR(*caught, *atThree + 1.0f / 60, 0.1f / 60);
}

// The sting plays once, as the first jump lands in the player's face; the
// second jump ends in the catch, which has its own.
TEST_F(VrakelManTest, TheStingPlaysAsTheFirstJumpLands) {
  auto& sting = Get<engine::AudioSource>("Sting");
  Place(8);
  std::optional<std::uint64_t> playsAtSix;
  for (int frame = 0; frame < 8 * 60 && !Caught(); ++frame) {
    const std::uint64_t plays = sting.playCount();
    Frames(1);
    if (std::abs(FigureZ() - 6) < 1e-3f && !playsAtSix) {
      EXPECT_EQ(sting.playCount(), plays + 1) << "in the frame of the jump";
      EXPECT_TRUE(sting.clipPlaying());
      playsAtSix = sting.playCount();
    } else if (!playsAtSix) {
      EXPECT_FALSE(sting.isPlaying()) << "not before the jump";
    }
  }
  ASSERT_TRUE(playsAtSix && Caught());
  EXPECT_EQ(sting.playCount(), *playsAtSix) << "not again at the second jump";
}

TEST_F(VrakelManTest, OnlyAFacingPlayerInTheRaysReachAndInSightStartsTheJumps) {
  const struct {
    const char* name;
    float distance;
    float yaw;
    float rayDistance;
    bool wall;
    bool starts;
  } cases[] = {
      {"8 units, facing it", 8, 0, 10, false, true},
      {"8 units, 40 degrees off", 8, 40, 10, false, true},
      {"8 units, 50 degrees off", 8, 50, 10, false, false},
      {"12 units, beyond the ray", 12, 0, 10, false, false},
      {"12 units, a longer ray", 12, 0, 15, false, true},
      {"8 units, behind a wall", 8, 0, 10, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine::TypeRegistry::Instance().Call(figure(), "SetRayDistance", c.rayDistance));
    world().Find("Wall")->transform().SetPosition({0, 1, c.wall ? 4.0f : 300.0f});
    Place(c.distance, c.yaw);
    Seconds(3.5);
    EXPECT_EQ(figure().isTeleporting, c.starts);
    EXPECT_EQ(figure().teleportStage, c.starts ? 1 : 0);
    if (!c.starts) {
      EXPECT_EQ(figure().lookTimer, 0.0f);
    }
    EXPECT_FLOAT_EQ(FigureZ(), c.distance) << "no jump before 4 seconds";
  }
}

TEST_F(VrakelManTest, LookingAwayForOneFrameStartsTheStareAfresh) {
  Place(8);
  Seconds(2.9);
  player().SetEulerAngles({0, 180, 0});
  Frames(1);
  EXPECT_EQ(figure().lookTimer, 0.0f);
  player().SetEulerAngles({0, 0, 0});
  Seconds(2.9);
  EXPECT_FALSE(figure().isTeleporting) << "the first 2.9 seconds still counted";
  Seconds(0.2);
  ASSERT_TRUE(figure().isTeleporting);

  // Mid-sequence, one frame away ends it.
  player().SetEulerAngles({0, 180, 0});
  Frames(1);
  EXPECT_FALSE(figure().isTeleporting);
  EXPECT_EQ(figure().teleportStage, 0);
  EXPECT_EQ(figure().teleportTimer, 0.0f);
  player().SetEulerAngles({0, 0, 0});
  Seconds(1.5);
  EXPECT_FLOAT_EQ(FigureZ(), 8);
}

TEST_F(VrakelManTest, BeyondTheChaseDistanceItReRollsAroundThePlayerUntilWithin) {
  Place(40, 180);
  Frames(1);
  EXPECT_NE(FigureZ(), 40.0f);
  int frames = 1;
  auto distance = [&] { return glm::distance(figure().transform().position(), player().position()); };
  while (distance() > 30 && frames < 60) {
    Frames(1);
    ++frames;
  }
  ASSERT_LE(distance(), 30.0f);
  EXPECT_FLOAT_EQ(figure().transform().position().y, 1);

  // A re-roll is a uniform point of the unit ball, flattened and scaled by
  // teleportDistance, never within 12 units (the full distance, as the catch
  // measures it): a spot the player could walk into unseen. Beyond 12 the
  // spread stays the ball's: of the radii from 0.24 to 1, those up to 0.5
  // take (F(0.5) - F(0.24)) / (1 - F(0.24)) = 29 %, with F(a) = 1 - (1 - a²)^1.5
  // the ball's share within a radius a of its axis.
  constexpr int kRolls = 4000;
  const auto within = [](double a) { return 1.0 - std::pow(1.0 - a * a, 1.5); };
  int inner = 0;
  float nearest = 1e9f;
  for (int i = 0; i < kRolls; ++i) {
    figure().TeleportNearPlayer();
    const Vector3 p = figure().transform().position();
    const float r = std::hypot(p.x, p.z);
    ASSERT_LE(r, 50.0f + 1e-3f);
    nearest = std::min(nearest, glm::distance(p, player().position()));
    ASSERT_FLOAT_EQ(p.y, 1);
    if (r <= 25.0f) ++inner;
  }
  EXPECT_GE(nearest, 12.0f);
  EXPECT_LT(nearest, 12.5f) << "the draws just beyond the minimum are kept";
  EXPECT_NEAR(static_cast<double>(inner) / kRolls, (within(0.5) - within(0.24)) / (1.0 - within(0.24)), 0.03);

  // With a teleport distance too small to land that far it still moves,
  // rather than drawing for ever: out to the minimum on its bearing from the
  // player, never into a catch.
  figure().SetTeleportDistance(4.0f);
  figure().transform().SetPosition({-3, 1, 4});
  figure().TeleportNearPlayer();
  const Vector3 out = figure().transform().position();
  EXPECT_NEAR(out.x, -3 * 12.0f / 5, 1e-3f);
  EXPECT_NEAR(out.z, 4 * 12.0f / 5, 1e-3f);
  Frames(1);
  EXPECT_FALSE(Caught());
}

// A re-roll that lands within 15 units plays the rising cue; one farther off
// does not, nor does a jump after a stare.
TEST_F(VrakelManTest, AReRollLandingWithinFifteenUnitsPlaysTheRisingCue) {
  auto& cue = Get<engine::AudioSource>("Arrival");
  int near = 0;
  for (int i = 0; i < 600; ++i) {
    const std::uint64_t plays = cue.playCount();
    figure().TeleportNearPlayer();
    const float d = glm::distance(figure().transform().position(), player().position());
    ASSERT_EQ(cue.playCount() != plays, d <= 15.0f) << d;
    near += d <= 15.0f;
  }
  EXPECT_GT(near, 10) << "some re-rolls should land that near";
  const std::uint64_t plays = cue.playCount();
  figure().TeleportInFrontOfPlayer(6);
  EXPECT_EQ(cue.playCount(), plays);
}

// The edge of the minimum: a draw landing 12 units off exactly is kept, one a
// hair nearer is drawn again; the figure keeps its own height throughout.
TEST(ReRollSpot, KeepsADrawAtTwelveUnitsExactlyAndDrawsAgainJustInside) {
  const Vector3 player{3, 1, -2};
  struct Case {
    std::vector<Vector3> draws;  // in the order drawn, scaled by 16
    Vector3 lands;
  };
  const Case cases[] = {
      {{{0.75f, 0.9f, 0}}, {15, 1, -2}},                                        // 12 exactly, first time
      {{{0, 0, 0.7499f}, {0, -0.3f, -0.75f}}, {3, 1, -14}},                     // 11.998, then 12
      {{{0.1f, 0, 0.1f}, {0.5f, 0, 0.5f}, {0.6f, 0, 0.6f}}, {12.6f, 1, 7.6f}},  // 2.3, 11.3, then 13.6
  };
  for (const Case& c : cases) {
    std::size_t next = 0;
    const Vector3 spot = game::ReRollSpot(player, {40, 1, 40}, 16.0f, [&] { return c.draws.at(next++); });
    EXPECT_EQ(next, c.draws.size());
    EXPECT_NEAR(spot.x, c.lands.x, 1e-4f);
    EXPECT_FLOAT_EQ(spot.y, c.lands.y);
    EXPECT_NEAR(spot.z, c.lands.z, 1e-4f);
  }
}

}  // namespace
