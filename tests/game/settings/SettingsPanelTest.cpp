// The Settings panel, one part placed in the menu and in the pause panel:
// a row for every comfort setting showing the stored value and storing the
// player's, the older rows as they were, tabs, Reset to defaults, and the
// keyboard's way through the pause panel.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../GameFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/QualitySettings.hpp"
#include "engine/Scenes.hpp"
#include "engine/Time.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/ComfortSettings.hpp"
#include "game/ComfortWidgets.hpp"
#include "game/PauseGame.hpp"

namespace {

using engine::Key;
using game::Comfort;
using game::ComfortSettings;
using game::ComfortSpec;
using testing_support::GameTest;

class SettingsPanel : public GameTest {
 protected:
  // By name, inactive objects included.
  engine::GameObject& Object(const std::string& name) {
    for (const auto& o : world().objects())
      if (!o->destroyed() && o->name() == name) return *o;
    throw std::runtime_error("no object " + name);
  }
  // The row bound to `key`: its object, or null. Fails on a second one.
  engine::GameObject* RowOf(std::string_view key) {
    engine::GameObject* found = nullptr;
    for (const auto& o : world().objects()) {
      if (o->destroyed()) continue;
      const auto* t = o->GetComponent<game::ComfortToggle>();
      const auto* s = o->GetComponent<game::ComfortSlider>();
      if ((t && t->setting == key) || (s && s->setting == key)) {
        EXPECT_EQ(found, nullptr) << key << " has two rows";
        found = o.get();
      }
    }
    return found;
  }
  // What the row's widget shows.
  float Shown(engine::GameObject& row) {
    if (auto* t = row.GetComponent<engine::Toggle>()) return t->isOn ? 1.0f : 0.0f;
    return row.GetComponent<engine::Slider>()->value;
  }
  // A value other than the default, inside the range.
  static float Other(const ComfortSpec& spec) {
    if (spec.onOff) return 1.0f - spec.defaultValue;
    return spec.minValue + 0.25f * (spec.maxValue - spec.minValue);
  }
  void Open(const char* scene) {
    engine_.scenes().LoadSceneNow(scene);
    Frames(1);
  }
};

// Each setting has its row in both panels, which shows what is stored when
// the scene starts, stores what the player sets, and follows a change made
// elsewhere; Reset to defaults puts every one back, rows included.
TEST_F(SettingsPanel, EverySettingHasALiveRowInTheMenuAndThePausePanel) {
  for (const char* scene : {"Menu", "Game"}) {
    SCOPED_TRACE(scene);
    for (const ComfortSpec& spec : game::ComfortTable()) ComfortSettings::Set(spec.setting, Other(spec));
    Open(scene);
    for (const ComfortSpec& spec : game::ComfortTable()) {
      SCOPED_TRACE(std::string(spec.key));
      engine::GameObject* row = RowOf(spec.key);
      ASSERT_NE(row, nullptr) << "no row";
      EXPECT_NEAR(Shown(*row), Other(spec), 1e-5f) << "the stored value shows";
      if (auto* slider = row->GetComponent<engine::Slider>()) {
        EXPECT_EQ(slider->minValue, spec.minValue);
        EXPECT_EQ(slider->maxValue, spec.maxValue);
        slider->SetValue(spec.maxValue);
        EXPECT_FLOAT_EQ(ComfortSettings::Get(spec.setting), spec.maxValue) << "the widget stores";
      } else {
        auto& toggle = *row->GetComponent<engine::Toggle>();
        toggle.SetIsOn(!toggle.isOn);
        EXPECT_EQ(ComfortSettings::Get(spec.setting), toggle.isOn ? 1.0f : 0.0f) << "the widget stores";
      }
      ComfortSettings::Set(spec.setting, Other(spec));
      EXPECT_NEAR(Shown(*row), Other(spec), 1e-5f) << "a change made elsewhere shows";
    }
    Object("ResetButton").GetComponent<engine::Button>()->Click();
    for (const ComfortSpec& spec : game::ComfortTable()) {
      EXPECT_EQ(ComfortSettings::Get(spec.setting), spec.defaultValue) << spec.key;
      EXPECT_NEAR(Shown(*RowOf(spec.key)), spec.defaultValue, 1e-5f) << spec.key;
    }
  }
}

// What each scene's copy of the panel holds beside the comfort rows.
TEST_F(SettingsPanel, BothPanelsKeepTheOlderRowsAndRoomForTheLeadsLists) {
  const struct {
    const char* scene;
    bool warning;  // the photosensitivity warning leaves the match: menu only
  } cases[] = {{"Menu", true}, {"Game", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    Open(c.scene);
    for (const char* name : {"SoundToggle", "ShadowToggle", "SensitivitySlider", "RenderScaleButton",
                             "SettingsBackButton", "KeyBindings", "LanguageChoice"})
      EXPECT_NO_THROW(Object(name)) << name;
    EXPECT_EQ(Object("PhotosensitivityButton").activeSelf(), c.warning);
  }
}

TEST_F(SettingsPanel, ATabShowsItsPageAlone) {
  Open("Menu");
  Object("SettingsButton").GetComponent<engine::Button>()->Click();
  Frames(1);
  const char* pages[] = {"PicturePage", "SoundPage", "ControlsPage", "LanguagePage"};
  const char* tabs[] = {"PictureTab", "SoundTab", "ControlsTab", "LanguageTab"};
  for (int shown : {0, 2, 1, 3, 0}) {
    Object(tabs[shown]).GetComponent<engine::Button>()->Click();
    Frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Object(pages[i]).activeSelf(), i == shown) << tabs[shown];
  }
}

// In a match, by keyboard alone: Escape pauses, the arrows and Enter open the
// Settings, Escape backs out of them to the pause list (the match stays
// paused), and Escape again resumes.
TEST_F(SettingsPanel, InAMatchEscapeBacksOutOfTheSettingsBeforeItResumes) {
  Open("Game");
  auto step = [&](Key key) {
    Tap(key);
    Frames(1);
  };
  step(Key::Escape);
  ASSERT_TRUE(Object("PausePanel").activeSelf());
  step(Key::Down);  // shows the focus, on Resume
  for (int i = 0; i < 3; ++i) step(Key::Down);
  step(Key::Enter);
  EXPECT_TRUE(Object("SettingsPanel").activeSelf());
  EXPECT_FALSE(Object("PauseMain").activeSelf());

  step(Key::Escape);
  EXPECT_FALSE(Object("SettingsPanel").activeSelf());
  EXPECT_TRUE(Object("PauseMain").activeSelf());
  EXPECT_TRUE(Object("PausePanel").activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "still paused";

  step(Key::Escape);
  EXPECT_FALSE(Object("PausePanel").activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The menu's warning button opens the notice over the panel, in place: while
// it shows, the keys are its own (Enter closes it and presses nothing on the
// panel below, Escape does not back the panel out), and closing it leaves the
// player on the tab they were on.
TEST_F(SettingsPanel, TheWarningOpensOverTheMenusSettingsAndTakesTheKeys) {
  Open("Menu");
  Object("SettingsButton").GetComponent<engine::Button>()->Click();
  Frames(1);
  Object("PhotosensitivityButton").GetComponent<engine::Button>()->Click();
  Frames(1);
  engine::GameObject& notice = Object("PhotosensitivityWarning");
  ASSERT_TRUE(notice.activeSelf());
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Menu");
  const float brightness = ComfortSettings::Get(Comfort::Brightness);

  for (Key key : {Key::Escape, Key::Left, Key::Left}) {
    Tap(key);
    Frames(1);
  }
  EXPECT_TRUE(Object("SettingsPanel").activeSelf()) << "Escape under the notice backs nothing out";
  EXPECT_EQ(ComfortSettings::Get(Comfort::Brightness), brightness) << "the arrows stepped a slider below";
  Tap(Key::Enter);
  Frames(1);
  EXPECT_FALSE(notice.activeSelf());
  EXPECT_TRUE(Object("SettingsPanel").activeSelf());
  EXPECT_TRUE(Object("PicturePage").activeSelf());
}

// The brightness row moves the picture's last step at once, in both scenes,
// and a scene starting reads the stored value.
TEST_F(SettingsPanel, BrightnessReachesThePictureWhenSetAndWhenASceneStarts) {
  ComfortSettings::Set(Comfort::Brightness, 1.3f);
  for (const char* scene : {"Menu", "Game"}) {
    SCOPED_TRACE(scene);
    engine::QualitySettings::SetBrightness(1.0f);
    Open(scene);
    EXPECT_FLOAT_EQ(engine::QualitySettings::brightness(), 1.3f);
    RowOf("Brightness")->GetComponent<engine::Slider>()->SetValue(0.7f);
    EXPECT_FLOAT_EQ(engine::QualitySettings::brightness(), 0.7f);
    ComfortSettings::Set(Comfort::Brightness, 1.3f);
  }
}

}  // namespace
