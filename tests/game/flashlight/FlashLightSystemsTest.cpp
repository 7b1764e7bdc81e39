/*
 * Follows a flashlight's charge through simulated time: it drains one unit per second while lit,
 * recolours the bar, and at zero darkens and locks the light until a spare battery is used. The
 * tests press F to switch and T to recharge, then compare the component's fields with the light,
 * slider, image and text it drives. The fixture counts frames from the level start, so checks can
 * be placed at absolute times.
 */
#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Input.hpp"
#include "engine/Light.hpp"
#include "engine/Ui.hpp"
#include "game/FlashLightSystems.hpp"

namespace {

using engine::Color;
using engine::Key;
using testing_support::GameTest;

// The lit flashlight of a level start. The click source loops so that a test
// sees a play until it stops the source again.
constexpr const char* kScene = R"({"objects": [
  {"id": "flash", "name": "Flash", "components": [
    {"type": "Light", "lightType": "Spot"},
    {"type": "FlashLightSystems", "light": {"ref": "flash"}, "flashLightAudio": {"ref": "click"},
     "EnergySlider": {"ref": "bar"}, "EnergyColor": {"ref": "fill"}, "BatteryCountText": {"ref": "count"}}]},
  {"id": "click", "name": "Click", "components": [{"type": "AudioSource", "clip": "click", "loop": true}]},
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "bar", "name": "Bar", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100}]},
    {"id": "fill", "name": "Fill", "components": [{"type": "Image", "color": [0, 1, 0, 1]}]},
    {"id": "count", "name": "Count", "components": [{"type": "Text", "text": "0"}]}
  ]}
]})";

// The scene also starts the fill in this colour, so green early on does not show that the bar was
// painted. The check after the recharge does, as the bar was red just before.
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 0.92156863f, 0.015686275f, 1};
const Color kRed{1, 0, 0, 1};

class FlashLightTest : public GameTest {
 protected:
  void SetUp() override {
    LoadScene(kScene);
    Frames(1);
  }
  game::FlashLightSystems& flash() { return Get<game::FlashLightSystems>("Flash"); }
  engine::Light& light() { return Get<engine::Light>("Flash"); }
  engine::AudioSource& click() { return Get<engine::AudioSource>("Click"); }
  Color bar() { return Get<engine::Image>("Fill").color; }
  // Runs until `seconds` have passed since the level started.
  void Until(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 49.5 s is frame 2970, and 2969 frames are run after
    // the one in SetUp. Times must not go backwards within a test.
    const int target = static_cast<int>(seconds * 60.0 + 0.5);
    Frames(target - elapsed_);
    elapsed_ = target;
  }
  // Starts at 1 for the frame run in SetUp. Tap and Seconds do not add to it, so the tests call
  // Until before them.
  int elapsed_ = 1;  // frames run so far
};

TEST_F(FlashLightTest, FullChargeTurnsYellowRedThenDarkensAndLocks) {
  struct Step {
    double at;
    Color colour;
  };
  // The times lie half a second to either side of the changes: at 49.5 s the charge is 50.5 and
  // still green, at 50.5 s it is 49.5 and yellow. The same holds around 10.
  const Step steps[] = {{49.5, kGreen}, {50.5, kYellow}, {89.5, kYellow}, {90.5, kRed}, {99.5, kRed}};
  for (const Step& s : steps) {
    Until(s.at);
    EXPECT_NEAR(flash().EnergyValue, 100.0f - static_cast<float>(s.at), 0.05f) << s.at << " s";
    EXPECT_FLOAT_EQ(Get<engine::Slider>("Bar").value, flash().EnergyValue);
    EXPECT_EQ(bar(), s.colour) << s.at << " s";
    EXPECT_TRUE(light().enabled());
  }
  EXPECT_FALSE(click().isPlaying());

  Until(100.5);
  EXPECT_FLOAT_EQ(flash().EnergyValue, 0.0f);
  EXPECT_FALSE(light().enabled());
  // The switch stays on while the light itself is dark, so isOn does not tell whether the light
  // shines.
  EXPECT_TRUE(flash().isOn);
  EXPECT_TRUE(flash().LockLight);
  EXPECT_TRUE(click().isPlaying()) << "running out clicks";

  // The source loops, so it must be silenced here for the check below to show that the locked
  // switch makes no click.
  click().Stop();
  Tap(Key::F);
  EXPECT_FALSE(light().enabled()) << "F no longer works";
  EXPECT_TRUE(flash().isOn);
  EXPECT_FALSE(click().isPlaying());
}

TEST_F(FlashLightTest, SwitchingOffKeepsTheCharge) {
  Until(10.0);
  Tap(Key::F);
  EXPECT_FALSE(light().enabled());
  EXPECT_TRUE(click().isPlaying());
  const float kept = flash().EnergyValue;
  EXPECT_NEAR(kept, 90.0f, 0.05f);
  // A light switched off must not drain: twenty seconds would otherwise cost twenty units.
  Seconds(20.0);
  EXPECT_FLOAT_EQ(flash().EnergyValue, kept);
  Tap(Key::F);
  EXPECT_TRUE(light().enabled());
  Seconds(1.0);
  EXPECT_NEAR(flash().EnergyValue, kept - 1.0f, 0.05f);
}

TEST_F(FlashLightTest, AddEnergyNeedsASpareAndLeavesTheLightDark) {
  Until(100.5);  // empty and locked
  ASSERT_TRUE(flash().LockLight);

  Tap(Key::T);  // no spare battery
  EXPECT_FLOAT_EQ(flash().EnergyValue, 0.0f);
  EXPECT_TRUE(flash().LockLight);
  EXPECT_EQ(bar(), kRed);

  // Taking a battery adds to the spares and their text; the charge changes when T is pressed.
  flash().TakeBattery();
  EXPECT_EQ(Get<engine::Text>("Count").text, "1");
  Tap(Key::T);
  EXPECT_FLOAT_EQ(flash().EnergyValue, 100.0f);
  EXPECT_FLOAT_EQ(Get<engine::Slider>("Bar").value, 100.0f);
  EXPECT_FALSE(flash().LockLight);
  EXPECT_EQ(bar(), kGreen);
  EXPECT_EQ(flash().BatteryCount, 0);
  EXPECT_EQ(Get<engine::Text>("Count").text, "0");
  EXPECT_FALSE(light().enabled()) << "the light stays dark until switched on";
  // The charge staying at 100 shows that draining waits for the light to be switched on again.
  Seconds(5.0);
  EXPECT_FLOAT_EQ(flash().EnergyValue, 100.0f);

  Tap(Key::F);
  EXPECT_TRUE(light().enabled());
}

TEST(FlashLightBarColour, ThresholdsAtTenAndFifty) {
  struct Case {
    float energy;
    Color colour;
  };
  // The bounds belong to the lower colour: exactly 50 is yellow and exactly 10 is red, while 50.01
  // and 10.01 still have the colour above.
  const Case cases[] = {{100, kGreen},     {50.01f, kGreen}, {50, kYellow},
                        {10.01f, kYellow}, {10, kRed},       {0, kRed}};
  for (const Case& c : cases) EXPECT_EQ(game::FlashLightSystems::BarColor(c.energy), c.colour) << c.energy;
}

}  // namespace
