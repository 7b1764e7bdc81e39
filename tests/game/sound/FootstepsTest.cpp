#include "game/Footsteps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"

namespace {

using engine::Key;

// Level ground, a player facing +Z with steps at its feet, and a wall far
// ahead.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [100, 1, 100], "isStatic": true}]},
  {"name": "Wall", "position": [0, 1, 40], "components": [{"type": "BoxCollider", "size": [8, 4, 0.4], "isStatic": true}]},
  {"id": "player", "name": "Player", "position": [0, 1.05, 0], "components": [
    {"type": "CharacterMover"}, {"type": "FirstPersonInput"},
    {"type": "FirstPersonController", "walkSpeed": 2.5, "runSpeed": 5.0}], "children": [
    {"name": "Feet", "position": [0, -0.9, 0], "components": [{"type": "AudioSource"},
      {"type": "Footsteps", "controller": {"ref": "player"},
       "clips": ["footstep1", "footstep2", "footstep3", "footstep4"]}]}]}
]})";

class FootstepsTest : public testing_support::GameTest {
 protected:
  FootstepsTest() {
    LoadScene(kScene);
    Frames(1);
  }
  engine::AudioSource& feet() { return Get<engine::AudioSource>("Feet"); }
};

// Four seconds with the keys held: walking (2.5 m/s, 1.25 m strides) gives a
// step every 0.5 s, running (5 m/s, 1.6 m strides) every 0.32 s and louder;
// standing, walking into a wall or walking in a paused match gives none.
TEST_F(FootstepsTest, TheCadenceFollowsTheSpeedAndStillnessIsSilent) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool wall;
    float timeScale;
    int steps;
    float volume;
  };
  const Case cases[] = {{"still", {}, false, 1.0f, 0, 0.0f},
                        {"walking", {Key::W}, false, 1.0f, 8, 0.5f},
                        {"running", {Key::W, Key::LeftShift}, false, 1.0f, 13, 0.85f},
                        {"against a wall", {Key::W}, true, 1.0f, 0, 0.0f},
                        {"paused", {Key::W, Key::LeftShift}, false, 0.0f, 0, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Up against the wall, or with the open ground ahead.
    world().Find("Player")->transform().SetPosition({0, 1.05f, c.wall ? 39.35f : 0.0f});
    Frames(2);
    const std::size_t before = feet().oneShots().size();
    engine::Time::SetTimeScale(c.timeScale);
    for (Key key : c.keys) Press(key);
    Seconds(4.0);
    for (Key key : c.keys) Release(key);
    Frames(1);
    engine::Time::SetTimeScale(1.0f);
    const std::vector<engine::AudioSource::OneShot> shots(feet().oneShots().begin() + before,
                                                          feet().oneShots().end());
    EXPECT_NEAR(static_cast<int>(shots.size()), c.steps, 1);
    for (std::size_t i = 0; i < shots.size(); ++i) {
      EXPECT_NEAR(shots[i].volumeScale, c.volume, 0.01f);
      if (i > 0) {
        EXPECT_NE(shots[i].clip, shots[i - 1].clip) << "the same step twice running";
      }
    }
  }
}

// Each step comes from one foot, then the other, at the feet's height.
TEST_F(FootstepsTest, StepsAlternateBetweenTheFeet) {
  auto& steps = Get<game::Footsteps>("Feet");
  auto& feet = world().Find("Feet")->transform();
  Press(Key::W);
  std::vector<float> sides;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    const int before = steps.steps;
    Frames(1);
    if (steps.steps != before) sides.push_back(feet.localPosition().x);
  }
  ASSERT_GE(sides.size(), 4u);
  for (std::size_t i = 1; i < sides.size(); ++i) EXPECT_FLOAT_EQ(sides[i], -sides[i - 1]);
  EXPECT_FLOAT_EQ(std::abs(sides[0]), steps.footSpan);
  EXPECT_FLOAT_EQ(feet.localPosition().y, -0.9f);
}

}  // namespace
