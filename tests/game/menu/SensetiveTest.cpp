// The look-sensitivity slider: loaded from the store onto the slider and the
// look component, and stored as the player moves it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"
#include "game/Sensetive.hpp"
#include "game/menu/MenuFixture.hpp"

namespace {

// The slider is authored at 5 in [0.5, 10]; the look component starts at 7.
std::string Scene(bool withCamera) {
  return std::string(R"({"objects": [
    {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "slider", "name": "Slider", "components": [{"type": "Slider", "minValue": 0.5, "maxValue": 10, "value": 5}]}]},
    {"id": "player", "components": [{"type": "FirstPersonInput"}], "children": [
      {"id": "camera", "name": "Camera", "components": [{"type": "FirstPersonLook", "sensitivity": 7}]}]},
    {"name": "Settings", "components": [{"type": "Sensetive", "volumeSlider": {"ref": "slider"}, "camera": )") +
         (withCamera ? R"({"ref": "camera"})" : "null") + "}]}]}";
}

class SensetiveTest : public menu_test::MenuTest {
 protected:
  void Start(bool withCamera = true) {
    LoadScene(Scene(withCamera));
    Frames(1);
  }
  engine::Slider& slider() { return Get<engine::Slider>("Slider"); }
  engine::FirstPersonLook& look() { return Get<engine::FirstPersonLook>("Camera"); }
  game::Sensetive& sensetive() { return Get<game::Sensetive>("Settings"); }
};

TEST_F(SensetiveTest, TheStoredSensitivityReachesTheSliderAndTheLook) {
  struct Case {
    std::optional<float> stored;
    float loaded;
  };
  const Case cases[] = {
      {std::nullopt, 2.0f},                // a fresh installation: the default
      {4.5f, 4.5f},         {5.0f, 5.0f},  // what the slider already shows
      {50.0f, 10.0f},                      // clamped by the slider's range
      {0.1f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-1));
    engine_.store().DeleteAll();
    if (c.stored) engine_.store().SetFloat("sensa", *c.stored);
    Start();
    EXPECT_FLOAT_EQ(sensetive().sensetive, c.loaded);
    EXPECT_FLOAT_EQ(slider().value, c.loaded);
    EXPECT_FLOAT_EQ(look().sensitivity, c.loaded);
    // A value the slider had to change is stored as the slider shows it.
    EXPECT_FLOAT_EQ(engine_.store().GetFloat("sensa", -1), c.loaded);
  }
}

TEST_F(SensetiveTest, MovingTheSliderSetsTheLookAndStoresTheValue) {
  Start();
  slider().SetValue(6.25f);
  EXPECT_FLOAT_EQ(sensetive().sensetive, 6.25f);
  EXPECT_FLOAT_EQ(look().sensitivity, 6.25f);
  EXPECT_FLOAT_EQ(engine_.store().GetFloat("sensa", -1), 6.25f);
}

TEST_F(SensetiveTest, WithoutALookComponentTheValueIsStillKept) {
  Start(/*withCamera=*/false);
  EXPECT_FLOAT_EQ(slider().value, 2.0f);
  EXPECT_FLOAT_EQ(look().sensitivity, 7.0f);  // not linked: left alone
  slider().SetValue(3.0f);
  EXPECT_FLOAT_EQ(engine_.store().GetFloat("sensa", -1), 3.0f);
  EXPECT_FLOAT_EQ(look().sensitivity, 7.0f);
}

TEST_F(SensetiveTest, ADestroyedComponentNoLongerHearsTheSlider) {
  Start();
  world().Destroy(*world().Find("Settings"));
  Frames(1);
  slider().SetValue(9.0f);
  EXPECT_FLOAT_EQ(engine_.store().GetFloat("sensa", -1), 2.0f);
  EXPECT_FLOAT_EQ(look().sensitivity, 2.0f);
}

}  // namespace
