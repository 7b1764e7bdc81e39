/*
 * Loads a small JSON level holding a player and a stalking figure, then checks where the figure
 * goes and what it does to screen and sound as frames pass. Load comes first, since it builds the
 * scene the other helpers look into; Place then sets the figure's distance and clears its timers,
 * and Frames or Seconds runs the game. The tests read the outcome from the figure's fields, its
 * position, and the volumes and glitch intensity it drives.
 */
#include "game/VrakelManAI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/NavMeshAgent.hpp"
#include "engine/Reflection.hpp"
#include "engine/Transform.hpp"
#include "game/GameManager.hpp"

namespace {

using engine::Vector3;

// A flat strip of navigation mesh along Z (x from -10 to 10, z from -100 to
// 40), the player standing on it at the origin facing +Z, and the figure 20
// units in front of them.
std::string Level(const char* groundSize = "[20, 1, 140]", const char* groundCentre = "[0, -0.5, -30]") {
  // The ground box is 1 thick and centred at y = -0.5, so its top lies at y = 0, where the figure
  // stands. Its far end at z = -100 leaves room for jumps landing 90 units behind the player.
  return std::string(R"({"objects": [
  {"name": "Ground", "position": )") +
         groundCentre + R"(, "components": [{"type": "BoxCollider", "size": )" + groundSize +
         R"(, "isStatic": true}]},
  {"id": "player", "name": "Player"},
  {"name": "Manager", "components": [{"type": "GameManager"}]},
  {"id": "cam", "name": "Camera", "components": [{"type": "GlitchEffect"}]},
  {"id": "glitchAudio", "name": "GlitchAudio", "components": [{"type": "AudioSource", "clip": "static"}]},
  {"id": "nearAudio", "name": "NearAudio", "components": [{"type": "AudioSource", "clip": "wind"}]},
  {"name": "Figure", "position": [0, 0, 20], "components": [
    {"type": "NavMeshAgent"},
    {"type": "AudioSource", "clip": "sting"},
    {"type": "VrakelManAI", "target": {"ref": "player"}, "glitch": {"ref": "cam"},
     "glitchAudio": {"ref": "glitchAudio"}, "distanceBasedAudio": {"ref": "nearAudio"}}]}
]})";
}

class VrakelManAITest : public testing_support::GameTest {
 protected:
  void Load(const std::string& level = Level()) {
    LoadScene(level);
    // One frame lets the components start, so the references they find themselves are set before a
    // test reads them.
    Frames(1);
  }
  game::VrakelManAI& figure() { return Get<game::VrakelManAI>("Figure"); }
  Vector3 FigureAt() { return figure().transform().position(); }
  // The figure `z` units along the player's Z axis (negative: behind), with
  // the unobserved jump due at once.
  void Place(float z) {
    figure().transform().SetPosition({0, 0, z});
    figure().lastTeleportationTime = -100;
    // Clears stare time left from an earlier case, which would otherwise bring the stare jump
    // forward.
    figure().playerStareTime = 0;
  }
};

TEST_F(VrakelManAITest, NearnessSetsTearingAndBothVolumesAndFiveUnitsEndsTheFrame) {
  Load();
  const struct {
    float distance;
    float intensity;
    bool caught;
  } cases[] = {{4, 1, true}, {5, 1, true}, {17.5f, 0.5f, false}, {30, 0, false}, {40, 0, false}};
  // Expected intensity falls in a line from 1 at 5 units to 0 at 30, and is clamped beyond: at
  // 17.5 it is (30 - 17.5) / 25 = 0.5.
  auto& glitch = Get<engine::GlitchEffect>("Camera");
  auto& glitchAudio = Get<engine::AudioSource>("GlitchAudio");
  auto& nearAudio = Get<engine::AudioSource>("NearAudio");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    // 0.25 matches no expected value, so a frame that failed to write one of the three would show,
    // even where 0 is due.
    glitch.SetIntensity(0.25f);
    glitchAudio.SetVolume(0.25f);
    nearAudio.SetVolume(0.25f);
    Place(-c.distance);  // behind the player, unobserved, a jump due
    Frames(1);
    // Still the placed distance even when the figure jumps in this frame: it is measured before
    // the jump.
    EXPECT_FLOAT_EQ(figure().distanceToPlayer, c.distance);
    EXPECT_FLOAT_EQ(glitch.intensity, c.intensity);
    EXPECT_FLOAT_EQ(glitchAudio.volume, c.intensity);
    EXPECT_FLOAT_EQ(nearAudio.volume, c.intensity);
    // A catch ends the frame before the due jump.
    EXPECT_EQ(FigureAt() == Vector3(0, 0, -c.distance), c.caught);
  }
}

TEST_F(VrakelManAITest, UnobservedJumpsLandBehindThePlayerNearerWithMorePages) {
  const struct {
    int pages;
    float nearest;
    float farthest;
  } cases[] = {{0, 30, 90}, {8, 10, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    Load();
    // The level names no gameManager, so the figure has to find it by itself.
    EXPECT_EQ(figure().gameManager, &Get<game::GameManager>("Manager"));
    ASSERT_NE(figure().agent, nullptr);
    EXPECT_TRUE(figure().agent->isStopped);
    for (int i = 0; i < c.pages; ++i)
      ASSERT_TRUE(engine::TypeRegistry::Instance().Call(figure(), "UpdatePagesCount", {}));
    figure().teleportationCooldown = 0;  // a jump every frame
    // Behind the player and beyond the 5-unit catch, so nothing holds back the first jump.
    Place(-20);
    float nearest = 1e9f, farthest = 0;
    // Were the draws even over the first case's 60 units, 300 of them would miss a 2-unit end with
    // a chance of (58/60)^300, about 0.00004.
    for (int frame = 0; frame < 300; ++frame) {
      Frames(1);
      const Vector3 p = FigureAt();
      EXPECT_LT(p.z, 0.0f);
      EXPECT_NEAR(p.x, 0.0f, 0.5f);
      nearest = std::min(nearest, -p.z);
      farthest = std::max(farthest, -p.z);
    }
    EXPECT_GE(nearest, c.nearest - 0.5f);
    EXPECT_LE(farthest, c.farthest + 0.5f);
    // The whole range is used.
    EXPECT_LT(nearest, c.nearest + 2);
    EXPECT_GT(farthest, c.farthest - 2);
  }
}

TEST_F(VrakelManAITest, AFiveSecondStareJumpsInFrontNearerWhenFarOff) {
  Load();
  const struct {
    float distance;
    float lands;
  } cases[] = {{20, 10}, {35, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Place(c.distance);
    Seconds(4.9);
    EXPECT_TRUE(figure().isPlayerLookingAtMe);
    EXPECT_EQ(FigureAt(), Vector3(0, 0, c.distance)) << "no unobserved jump while looked at";
    // 4.9 + 0.2 = 5.1 seconds, just past the five-second mark.
    Seconds(0.2);
    EXPECT_NEAR(FigureAt().z, c.lands, 0.3f);
    EXPECT_NEAR(FigureAt().x, 0.0f, 0.3f);
  }
  EXPECT_TRUE(figure().hasPlayedStareSound);
  EXPECT_EQ(figure().stareSound, figure().GetComponent<engine::AudioSource>());
}

TEST_F(VrakelManAITest, WithNoMeshWithinTenUnitsOfTheSpotTheFigureStays) {
  // With no pages a jump aims at least 30 units behind, 20 past the mesh's edge at z = -10, so no
  // spot has mesh within reach.
  Load(Level("[20, 1, 20]", "[0, -0.5, 0]"));  // 10 units of ground each way
  figure().teleportationCooldown = 0;
  Place(-8);
  Frames(60);
  EXPECT_EQ(FigureAt(), Vector3(0, 0, -8));
}

}  // namespace
