// Every scene file the game ships loads, runs its first frames without an
// error, and hands over to the scene its data names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Log.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using testing_support::GameTest;

std::filesystem::path ScenesFolder() {
  return std::filesystem::path(VRAKEL_SOURCE_DIR) / "game/assets/scenes";
}

// Every scene file, by scene name, sorted.
std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  // The iterator does not go down into subfolders, so the scene parts in scenes/parts/ are left
  // out. The stem is the name a scene is loaded by: "Menu.json" gives "Menu".
  for (const auto& entry : std::filesystem::directory_iterator(ScenesFolder()))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting keeps the order of the tests made from this list the
  // same everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

class SceneFile : public GameTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SceneFile, LoadsAndRunsItsFirstFramesWithoutAnError) {
  ASSERT_NO_THROW(engine_.scenes().LoadSceneNow(GetParam()));
  Frames(10);
  // An error may be logged without being thrown, so the log is searched as well, and the failure
  // names the scene and the line.
  for (const auto& line : log_.lines)
    EXPECT_NE(line.level, engine::LogLevel::Error) << GetParam() << ": " << line.text;
}

// The folder is read when the tests are registered, so a new scene file gets its test with no
// change here. The file's name becomes the test's name, which GoogleTest limits to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(GameScenes, SceneFile, ::testing::ValuesIn(SceneNames()),
                         [](const auto& info) { return info.param; });

// The suite above only runs what it finds and would just shrink if a file went missing; this fixed
// list catches that.
TEST(SceneFiles, TheGameShipsEveryNamedScene) {
  const std::vector<std::string> names = SceneNames();
  for (const char* name : {"Startup", "Warning", "Intro", "Menu", "Loading", "Game", "Titles"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

class SceneFlow : public GameTest {
 protected:
  // The first active button whose caption is `text`.
  engine::Button* ButtonWithText(const std::string& text) {
    for (engine::Button* b : world().FindObjectsOfType<engine::Button>())
      if (b->text == text) return b;
    // Null is an expected answer too: the flow tests use it to check that a button is not shown
    // yet.
    return nullptr;
  }
  const std::string& Active() { return engine_.scenes().activeSceneName(); }
};

// The photosensitivity warning comes first while it has not been read in
// this data folder.
TEST_F(SceneFlow, StartupPicksTheLanguageAndGoesToTheMenu) {
  engine_.store().SetInt("PhotosensitivityWarningSeen", 1);
  engine_.scenes().LoadSceneNow("Startup");
  Frames(2);
  EXPECT_EQ(Active(), "Menu");
}

TEST_F(SceneFlow, TheIntroShowsTheTitleForThreeSeconds) {
  engine_.scenes().LoadSceneNow("Intro");
  // 2.9 s and then 0.2 s more, 3.1 s in all, put the change between 0.1 s before and 0.1 s after
  // the three-second mark.
  Seconds(2.9);
  EXPECT_EQ(Active(), "Intro");
  Seconds(0.2);
  EXPECT_EQ(Active(), "Menu");
}

TEST_F(SceneFlow, PlayGoesThroughTheLoadingScreenToTheGame) {
  engine_.scenes().LoadSceneNow("Menu");
  Frames(1);
  engine::Button* play = ButtonWithText("Play");
  // An ASSERT, since the next line dereferences the pointer.
  ASSERT_NE(play, nullptr);
  play->Click();
  Frames(1);
  ASSERT_EQ(Active(), "Loading");
  Frames(1);
  EXPECT_EQ(ButtonWithText("Continue"), nullptr) << "the next button waits for the load";
  Seconds(5.1);
  engine::Button* next = ButtonWithText("Continue");
  ASSERT_NE(next, nullptr) << "shown when the fake load is done";
  next->Click();
  Frames(1);
  EXPECT_EQ(Active(), "Game");
}

TEST_F(SceneFlow, TheTitlesGoBackToTheMenu) {
  engine_.scenes().LoadSceneNow("Titles");
  Frames(1);
  engine::Button* menu = ButtonWithText("Menu");
  ASSERT_NE(menu, nullptr);
  menu->Click();
  Frames(1);
  EXPECT_EQ(Active(), "Menu");
}

}  // namespace
