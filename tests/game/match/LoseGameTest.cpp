/*
 * Plays a match to its end, by loss or by win, and checks what is shown, what is switched off and
 * when the next step comes. The constructor loads the level, and the tests then call Lose or
 * WinGame directly and step the clock. Shown asks what is visible now, while Object also reaches
 * hidden objects so that a test can switch them back. Both endings share ExpectMatchStopped, since
 * they must leave the match in the same stopped state.
 */
#include "game/LoseGame.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "MatchFixture.hpp"
#include "engine/GlitchEffect.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "game/PauseGame.hpp"

namespace {

using engine::Key;

constexpr const char* kLevel = R"({"objects": [
  {"id": "vrakel", "name": "LoseVrakel", "active": false},
  {"id": "panel", "name": "LosePanel", "active": false},
  {"id": "hud", "name": "Hud"},
  {"id": "joystick", "name": "Joystick"},
  {"id": "glitchAudio", "name": "GlitchAudio", "components": [{"type": "AudioSource", "clip": "static"}]},
  {"id": "staminaAudio", "name": "StaminaAudio", "components": [{"type": "AudioSource", "clip": "breath"}]},
  {"id": "cam", "name": "Camera", "components": [{"type": "GlitchEffect"}]},
  {"id": "pausePanel", "name": "PausePanel", "active": false},
  {"id": "pause", "name": "Pause", "components": [{"type": "PauseGame", "pausePanel": {"ref": "pausePanel"}}]},
  {"id": "lose", "name": "Lose", "components": [
    {"type": "LoseGame", "loseVrakel": {"ref": "vrakel"}, "losePanel": {"ref": "panel"},
     "UI": [{"ref": "hud"}, {"ref": "joystick"}], "pauseGame": {"ref": "pause"},
     "glitch": {"ref": "cam"}, "glitchAudio": {"ref": "glitchAudio"}, "staminaAudio": {"ref": "staminaAudio"}}]}
]})";

class LoseGameTest : public testing_support::MatchTest {
 protected:
  LoseGameTest() {
    LoadScene(kLevel);
    Frames(1);
  }
  game::LoseGame& lose() { return Get<game::LoseGame>("Lose"); }
  // Find passes over inactive objects, so false means hidden or absent.
  bool Shown(const char* name) { return world().Find(name) != nullptr; }
  // Shown or not, inactive objects included.
  engine::GameObject& Object(const char* name) {
    for (const auto& o : world().objects())
      if (o->name() == name) return *o;
    // A misspelt name ends the test with that name as the message; returning a reference leaves no
    // null to give back.
    throw std::runtime_error(name);
  }
  // The match is over: effects and sounds off, no pausing, cursor free.
  void ExpectMatchStopped() {
    EXPECT_FALSE(Shown("GlitchAudio"));
    EXPECT_FALSE(Shown("StaminaAudio"));
    EXPECT_FALSE(Get<engine::GlitchEffect>("Camera").enabled());
    EXPECT_FALSE(Object("Pause").GetComponent<game::PauseGame>()->enabled());
    EXPECT_TRUE(engine::Cursor::visible());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
  }
};

// The stalker reports a catch on every frame it stays close: each report
// brings one lose panel call of its own, two seconds after it.
TEST_F(LoseGameTest, ACatchRepeatedOnFiveFramesShowsTheLosePanelOnFiveFramesTwoSecondsLater) {
  // Taken before the first report, so report i is made i frames later and its panel call is due at
  // 2 + i/60 seconds.
  const float caughtAt = engine::Time::time();
  for (int i = 0; i < 5; ++i) {
    lose().Lose();
    EXPECT_TRUE(Shown("LoseVrakel"));
    EXPECT_FALSE(Shown("Hud"));
    EXPECT_FALSE(Shown("Joystick"));
    Frames(1);
  }
  ExpectMatchStopped();
  EXPECT_FALSE(Shown("LosePanel"));

  // Put the catch back before every frame, to see each frame's panel call.
  std::vector<float> panelCalls;
  // 240 frames are four seconds. The fifth call is due at about 2.07 seconds, so a surplus sixth
  // one would still be seen and break the count.
  for (int frame = 0; frame < 240; ++frame) {
    // A panel call hides the catch and shows the panel. Without this reset the panel would stay up
    // after the first call, and later frames could not be told apart.
    Object("LoseVrakel").SetActive(true);
    Object("LosePanel").SetActive(false);
    Frames(1);
    if (Shown("LosePanel")) {
      EXPECT_FALSE(Shown("LoseVrakel"));
      panelCalls.push_back(engine::Time::time() - caughtAt);
    }
  }
  ASSERT_EQ(panelCalls.size(), 5u);
  // The margin is a frame and a half: for i = 4 the call must come within 0.025 seconds of 2.067.
  for (std::size_t i = 0; i < panelCalls.size(); ++i)
    EXPECT_NEAR(panelCalls[i], 2.0f + static_cast<float>(i) / 60.0f, 1.5f / 60.0f) << i;
}

// The loss disables the PauseGame component, so the key must neither open the panel nor stop time.
TEST_F(LoseGameTest, AfterALossEscapeNoLongerPauses) {
  lose().Lose();
  Frames(1);
  Tap(Key::Escape);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(LoseGameTest, AWinShowsTheEndingAfterFiveSecondsAndTheTitlesTwoSecondsLater) {
  lose().WinGame();
  // The checks at 4.9 and 5.1 seconds enclose the five-second wait. Before it ends the match still
  // runs and can still be paused.
  Seconds(4.9);
  EXPECT_FALSE(Shown("LoseVrakel"));
  EXPECT_TRUE(Object("Pause").GetComponent<game::PauseGame>()->enabled());
  Seconds(0.2);
  EXPECT_TRUE(Shown("LoseVrakel"));
  ExpectMatchStopped();
  EXPECT_TRUE(Shown("Hud")) << "a win keeps the interface";

  // Half speed: the two seconds are scaled ones, and the titles come at full speed.
  zorva::ZorvaSDK::Time()->SetScale(0.5f);
  // About 0.1 of the two seconds has passed by now. The other 1.9 take 3.8 real seconds at half
  // speed, so the old scene must still be active after 3.7 and gone after 4.1.
  Seconds(3.7);
  EXPECT_EQ(ActiveScene(), "Test");
  Seconds(0.4);
  EXPECT_EQ(ActiveScene(), "Titles");
  // The scale of 0.5 set above must not carry over into the titles.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
