// The photosensitivity warning: before the menu on the first start in a data
// folder and never again there, passed with the mouse, touch, keyboard or
// gamepad, its toggle bound to "Reduce flashing", and opened again in place
// from the settings, where it closes back to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/ProgramRunner.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Actions.hpp"
#include "game/ComfortSettings.hpp"
#include "game/GameFixture.hpp"
#include "game/PhotosensitivityWarning.hpp"
#include "game/presentation/ScreenFixture.hpp"

namespace {

using engine::Key;
using game::Comfort;
using game::ComfortSettings;
using game::PhotosensitivityWarning;

class WarningTest : public testing_support::GameTest {
 protected:
  const std::string& Active() { return engine_.scenes().activeSceneName(); }
  PhotosensitivityWarning& Warning() { return *world().FindObjectOfType<PhotosensitivityWarning>(true); }
  // A press and release of the pointer (mouse or finger) on a widget's centre.
  void Press(const engine::Widget& widget) {
    const engine::Rect* rect = nullptr;
    for (const engine::Canvas* canvas : world().FindObjectsOfType<engine::Canvas>())
      if (rect == nullptr) rect = canvas->RectOf(widget);
    ASSERT_NE(rect, nullptr) << "not drawn";
    const engine::Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
    engine_.input().SetPointerPosition(centre);
    engine_.input().PointerDown(centre);
    engine_.input().PointerUp(centre);
    Frames(1);
  }
  void Tap(Key key) {
    engine_.input().PressKey(key);
    Frames(1);
    engine_.input().ReleaseKey(key);
    Frames(1);
  }
  // The gamepad's A, pressed and let go.
  void PadA() {
    engine_.input().SetGamepadAction(game::actions::Take, true);
    Frames(1);
    engine_.input().SetGamepadAction(game::actions::Take, false);
    Frames(1);
  }
  // One push of the gamepad's stick, up, and back to rest.
  void Stick() {
    engine_.input().SetGamepadMove({0.0f, 1.0f});
    Frames(1);
    engine_.input().SetGamepadMove({0.0f, 0.0f});
    Frames(1);
  }
};

TEST_F(WarningTest, TheFirstStartInADataFolderShowsItOnceThenGoesStraightToTheMenu) {
  struct Start {
    const char* what;
    bool freshFolder;
    const char* scene;
  };
  const Start starts[] = {{"first start", true, "Warning"},
                          {"next start, same folder", false, "Menu"},
                          {"and the one after", false, "Menu"},
                          {"a new data folder", true, "Warning"}};
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    if (s.freshFolder) engine_.store().DeleteAll();
    engine_.scenes().LoadSceneNow("Startup");
    Frames(2);
    ASSERT_EQ(Active(), s.scene);
    if (Active() == "Warning") {
      EXPECT_FALSE(PhotosensitivityWarning::Seen()) << "not read yet";
      Warning().continueButton()->Click();
      Frames(1);
      EXPECT_EQ(Active(), "Menu") << "goes on to the menu";
      EXPECT_TRUE(PhotosensitivityWarning::Seen());
    }
  }
}

TEST_F(WarningTest, EveryKindOfInputGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a click or a touch on Continue", [this] { Press(*Warning().continueButton()); }},
      {"Enter", [this] { Tap(Key::Enter); }},
      {"Enter with the focus on the toggle", [this] { Tap(Key::Down), Tap(Key::Enter); }},
      {"Space on the button in focus", [this] { Tap(Key::Space); }},
      {"the gamepad's A on the button in focus", [this] { PadA(); }},
      {"the Take key on the button in focus", [this] { Tap(Key::E); }},
      {"a script's click by its caption", [this] { engine_.input().QueueGuiClick("Continue"), Frames(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.store().DeleteAll();
    engine_.scenes().LoadSceneNow("Warning");
    Frames(1);
    c.act();
    Frames(1);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_TRUE(PhotosensitivityWarning::Seen());
  }
}

TEST_F(WarningTest, ItsToggleIsReduceFlashingByPointerKeyboardAndGamepad) {
  engine_.scenes().LoadSceneNow("Warning");
  Frames(1);
  engine::Toggle& toggle = *Warning().reduceFlashingToggle();
  EXPECT_FALSE(toggle.isOn) << "off by default";
  EXPECT_EQ(Warning().focused(), Warning().continueButton()) << "Enter and A go on first";

  Press(toggle);
  EXPECT_TRUE(ComfortSettings::IsOn(Comfort::ReduceFlashing)) << "pointer";
  Tap(Key::Up);
  EXPECT_EQ(Warning().focused(), &toggle);
  Tap(Key::Space);
  EXPECT_FALSE(ComfortSettings::IsOn(Comfort::ReduceFlashing)) << "keyboard";
  Stick();
  EXPECT_EQ(Warning().focused(), Warning().continueButton()) << "the stick moves the focus";
  Stick();
  PadA();
  EXPECT_TRUE(ComfortSettings::IsOn(Comfort::ReduceFlashing)) << "gamepad";
  EXPECT_EQ(Active(), "Warning") << "pressing the toggle does not go on";

  ComfortSettings::SetOn(Comfort::ReduceFlashing, false);
  EXPECT_FALSE(toggle.isOn) << "follows a change made elsewhere";
  // A new start reads the stored choice.
  ComfortSettings::SetOn(Comfort::ReduceFlashing, true);
  engine_.scenes().LoadSceneNow("Warning");
  Frames(1);
  EXPECT_TRUE(Warning().reduceFlashingToggle()->isOn);
}

// In the menu's settings: an inactive object that a settings button opens
// through a scene event; going on closes it and leaves the player in the
// panel, the scene unchanged.
TEST_F(WarningTest, OpenedAgainFromTheSettingsItClosesBackToThem) {
  engine_.store().SetInt(std::string(PhotosensitivityWarning::kSeenKey), 1);
  LoadScene(R"({"objects": [
    {"components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "WarningButton", "components": [{"type": "Button", "text": "Photosensitivity warning",
        "onClick": [{"target": "warningAgain", "component": "PhotosensitivityWarning", "method": "Show"}]}]}]},
    {"id": "warningAgain", "name": "PhotosensitivityWarning", "active": false,
     "components": [{"type": "Canvas", "sortOrder": 20}, {"type": "PhotosensitivityWarning"}]}
  ]})",
            "Menu");
  Frames(1);
  PhotosensitivityWarning& warning = Warning();
  EXPECT_FALSE(warning.gameObject().activeSelf());
  Press(Get<engine::Button>("WarningButton"));
  Frames(1);
  ASSERT_TRUE(warning.gameObject().activeSelf());
  ASSERT_NE(warning.continueButton(), nullptr);
  Press(*warning.continueButton());
  EXPECT_FALSE(warning.gameObject().activeSelf());
  EXPECT_EQ(Active(), "Menu");
  EXPECT_FALSE(engine_.scenes().loadPending());
  // And again, as often as asked.
  Press(Get<engine::Button>("WarningButton"));
  EXPECT_TRUE(warning.gameObject().activeSelf());
  Tap(Key::Enter);
  EXPECT_FALSE(warning.gameObject().activeSelf());
}

// The program itself, twice on one data folder: the first run shows the
// notice (drawn, its title bright on the dark), Enter passes it and the menu
// follows; the second goes straight to the menu.
class WarningProgram : public testing_support::Program {};

TEST_F(WarningProgram, ShownOnTheFirstRunOfADataFolderOnly) {
  const std::filesystem::path shot = dir_ / "warning.png";
  const std::filesystem::path script = Write("enter.txt", "20 key_down Enter\n21 key_up Enter\n");
  struct Run {
    std::vector<std::string> args;
    bool warned;
  };
  const Run runs[] = {{{"--script", script.string(), "--screenshot", shot.string(), "--screenshot-frame",
                        "10", "--width", "640", "--height", "360"},
                       true},
                      {{}, false}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.warned);
    std::vector<std::string> args = Headless({"--frames", "40"});
    args.insert(args.end(), run.args.begin(), run.args.end());
    testing_support::Child child(dir_, args);
    ASSERT_EQ(child.Wait(), 0) << child.err();
    const std::string log = testing_support::ReadFile(this->log());
    EXPECT_EQ(log.find("Scene Warning loaded.") != std::string::npos, run.warned) << log;
    EXPECT_NE(log.find("Scene Menu loaded."), std::string::npos) << log;
  }
  const screen_test::Image image = screen_test::LoadPng(shot);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(image.BrightPixels(0.25, 0.1, 0.75, 0.25, 150), 300) << "the title";
  EXPECT_LT(image.MeanLuma(0.0, 0.0, 1.0, 1.0), 40) << "a dark page";
}

}  // namespace
