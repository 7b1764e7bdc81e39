// The intro's timed move to the menu and the menu button.
#include <gtest/gtest.h>

#include "MatchFixture.hpp"
#include "engine/Time.hpp"

namespace {

using SceneChangeTest = testing_support::MatchTest;

TEST_F(SceneChangeTest, TheIntroGoesToTheMenuThreeSecondsAfterItStarts) {
  LoadScene(R"({"objects": [{"name": "Intro", "components": [{"type": "LoadLevel"}]}]})");
  // 2.9 s is just short of the three seconds, and the further 0.2 s makes 3.1 s, just past them.
  Seconds(2.9);
  EXPECT_EQ(ActiveScene(), "Test");
  Seconds(0.2);
  EXPECT_EQ(ActiveScene(), "Menu");
}

TEST_F(SceneChangeTest, TheMenuButtonLeavesTheTimeScaleAsItIs) {
  LoadScene(R"({"objects": [{"name": "Back", "components": [{"type": "GOMENU"}]}]})");
  Frames(1);
  // Half speed differs from the default of 1, so a button that reset the scale would be noticed.
  // Leaving through the pause menu does reset it.
  zorva::ZorvaSDK::Time()->SetScale(0.5f);
  Call("Back", "GOMENU", "GoMenu");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Menu");
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

}  // namespace
