/*
 * Follows one long run and the rest after it, reading stamina, the breathing volume and the
 * permission to run at chosen times. Keys stay held across the steps and each wait adds to the
 * ones before, so changing one duration shifts the later checks.
 */
#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Input.hpp"
#include "game/GameManager.hpp"

namespace {

using engine::Key;
using testing_support::GameTest;

// The ground's top lies at y = 0, as its box is 1 high and centred at -0.5. The breathing source
// starts at volume 0, so any sound in the test comes from the manager.
constexpr const char* kScene = R"({"objects": [
  {"id": "ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [400, 1, 400], "isStatic": true}]},
  {"id": "player", "name": "Player", "position": [0, 1.05, 0], "components": [
    {"type": "CharacterMover"}, {"type": "FirstPersonInput"}, {"type": "FirstPersonController"}]},
  {"id": "gm", "name": "Manager", "components": [
    {"type": "AudioSource", "clip": "breath", "loop": true, "volume": 0},
    {"type": "GameManager", "player": {"ref": "player"}, "breathing": {"ref": "gm"}}]}
]})";

class StaminaTest : public GameTest {
 protected:
  void SetUp() override {
    LoadScene(kScene);
    Frames(1);
  }
  game::GameManager& manager() { return Get<game::GameManager>("Manager"); }
  engine::AudioSource& breathing() { return Get<engine::AudioSource>("Manager"); }
  engine::FirstPersonController& controller() { return Get<engine::FirstPersonController>("Player"); }
};

TEST_F(StaminaTest, RunningDrainsBreathesAndExhaustsUntilRestPastFifty) {
  Press(Key::W);
  Press(Key::LeftShift);
  // Running costs about 10 a second: 6.9 s leaves 31 of 100, and 7.1 s leaves 29, on either side
  // of the breathing limit at 30.
  Seconds(6.9);
  EXPECT_NEAR(manager().stamina, 31.0f, 0.5f);
  EXPECT_FLOAT_EQ(breathing().volume, 0.0f) << "no breathing above 30";
  Seconds(0.2);  // 7.1 s of running
  EXPECT_NEAR(manager().stamina, 29.0f, 0.5f);
  EXPECT_GT(breathing().volume, 0.0f) << "breathing starts below 30";
  EXPECT_LT(breathing().volume, 0.1f);
  EXPECT_TRUE(controller().canRun);

  Seconds(2.85);  // 9.95 s
  EXPECT_TRUE(controller().canRun);
  int frames = 0;
  // The exact frame of exhaustion can shift with rounding, so the loop steps up to it. The cap of
  // 10 keeps a failure from looping for ever.
  while (controller().canRun && frames < 10) {
    Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 5) << "exhausted at about 10 s";
  EXPECT_FLOAT_EQ(manager().stamina, 0.0f);
  EXPECT_FLOAT_EQ(breathing().volume, 1.0f) << "1.5 at empty, held at the source's maximum";

  // Still asking to run: walking refills. Between 30 and 50 nothing changes.
  Seconds(3.2);
  // Rest gives back about 15 a second, so 3.2 s brings it to about 48, just short of the limit.
  EXPECT_GT(manager().stamina, 45.0f);
  EXPECT_LE(manager().stamina, 50.0f);
  EXPECT_FALSE(controller().canRun) << "running comes back only past 50";
  // Stamina is well above 30 here, but the breathing stays loud until running is allowed again.
  EXPECT_FLOAT_EQ(breathing().volume, 1.0f);
  Seconds(0.25);  // about 3.45 s of rest
  EXPECT_TRUE(controller().canRun);
  EXPECT_FLOAT_EQ(breathing().volume, 0.0f);

  Release(Key::LeftShift);
  Release(Key::W);
  // From about 50, five seconds of rest would add some 75, so the value has to stop at its upper
  // limit.
  Seconds(5.0);
  EXPECT_FLOAT_EQ(manager().stamina, 100.0f) << "rest stops at 100";
}

}  // namespace
