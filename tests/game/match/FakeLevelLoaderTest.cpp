/*
 * Runs a pretend loading screen from a small JSON scene and watches it from outside, one frame at
 * a time. The scene wires the loader to a panel, a label, a caption and a button. Each test loads
 * its scene, starts the loader through Call, then judges progress by which objects Find returns.
 * An object that Find does not return counts as hidden.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

constexpr const char* kLoadingScreen = R"({"objects": [
  {"id": "panel", "name": "LoadPanel", "active": false},
  {"id": "caption", "name": "Caption"},
  {"id": "label", "name": "Percent", "components": [{"type": "Text", "text": ""}]},
  {"id": "next", "name": "Next", "components": [{"type": "Button", "text": "Next",
    "onClick": [{"target": "loader", "component": "FakeLevelLoader", "method": "LoadLevel"}]}]},
  {"id": "loader", "name": "Loader", "components": [
    {"type": "FakeLevelLoader", "levelName": "Level1", "nextButton": {"ref": "next"},
     "loadingText": {"ref": "label"}, "loadLevelPanel": {"ref": "panel"}, "loadText": {"ref": "caption"}}]}
]})";

using FakeLevelLoaderTest = testing_support::MatchTest;

TEST_F(FakeLevelLoaderTest, CountsToAHundredPercentThenOffersTheNextButtonWhichLoadsTheLevel) {
  LoadScene(kLoadingScreen);
  Frames(1);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  Call("Loader", "FakeLevelLoader", "StartFakeLoading");
  EXPECT_NE(world().Find("LoadPanel"), nullptr);
  EXPECT_EQ(world().Find("Next"), nullptr);

  // The reference outlives the label's time on screen: the loop reads the text once more after
  // Find has stopped returning Percent, so the loader must hide that object, not destroy it.
  auto& label = Get<engine::Text>("Percent");
  std::vector<int> shown{std::stoi(label.text)};
  int frames = 0;
  // The cap of 400 lies well above the expected 300 frames, so a load that never ends fails the
  // checks below without hanging the test.
  while (world().Find("Percent") != nullptr && frames < 400) {
    Frames(1);
    ++frames;
    shown.push_back(std::stoi(label.text));
  }
  // About a third of a percent a frame: whole numbers that never skip one.
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 100);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_LE(shown[i] - shown[i - 1], 1);
  }
  // A hundred percent in 300 frames is five seconds at 60 frames a second.
  EXPECT_NEAR(frames, 300, 2);
  EXPECT_EQ(world().Find("Caption"), nullptr);
  ASSERT_NE(world().Find("Next"), nullptr);

  // The click travels through the scene's onClick entry to LoadLevel, and one frame passes before
  // the new scene is checked.
  Get<engine::Button>("Next").Click();
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Level1");
}

TEST_F(FakeLevelLoaderTest, WithoutPanelAndLabelTheButtonStillComesAfterTheLoad) {
  LoadScene(R"({"objects": [
    {"id": "next", "name": "Next", "components": [{"type": "Button", "text": "Next"}]},
    {"name": "Loader", "components": [{"type": "FakeLevelLoader", "loadingTime": 1, "nextButton": {"ref": "next"}}]}
  ]})");
  Frames(1);
  Call("Loader", "FakeLevelLoader", "StartFakeLoading");
  EXPECT_EQ(world().Find("Next"), nullptr);
  // With loadingTime at 1, the two checks stand on either side of the end, at 0.9 and 1.1 seconds.
  Seconds(0.9);
  EXPECT_EQ(world().Find("Next"), nullptr);
  Seconds(0.2);
  EXPECT_NE(world().Find("Next"), nullptr);
}

}  // namespace
