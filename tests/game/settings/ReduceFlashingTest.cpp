// "Reduce flashing" on the effects that flash: the police lights fade
// instead of snapping, and the level camera's glitch leaves out its static.
// Each reads the choice when it starts and follows every change at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/GlitchEffect.hpp"
#include "engine/Light.hpp"
#include "game/ComfortSettings.hpp"
#include "game/GameFixture.hpp"

namespace {

using game::Comfort;
using game::ComfortSettings;

class ReduceFlashing : public testing_support::GameTest {
 protected:
  void LoadLights() {
    LoadScene(R"({"objects": [
      {"id": "red", "name": "Red", "components": [{"type": "Light", "intensity": 3.0}]},
      {"id": "blue", "name": "Blue", "components": [{"type": "Light", "intensity": 2.0, "enabled": false}]},
      {"id": "police", "components": [{"type": "PoliceLights", "redLight": {"ref": "red"},
        "blueLight": {"ref": "blue"}, "flashDuration": 0.5}]}
    ]})");
  }
  // How much of each light shines: its intensity, or 0 when switched off.
  struct Shine {
    float red, blue;
  };
  Shine Now() {
    const auto& red = Get<engine::Light>("Red");
    const auto& blue = Get<engine::Light>("Blue");
    return {red.enabled() ? red.intensity : 0.0f, blue.enabled() ? blue.intensity : 0.0f};
  }
  // The largest change of either light from one frame to the next over `frames` frames.
  float LargestStep(int frames) {
    float largest = 0.0f;
    Shine last = Now();
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const Shine now = Now();
      largest = std::max({largest, std::abs(now.red - last.red), std::abs(now.blue - last.blue)});
      last = now;
    }
    return largest;
  }
};

TEST_F(ReduceFlashing, ThePoliceLightsFadeIntoEachOtherInsteadOfSnapping) {
  ComfortSettings::SetOn(Comfort::ReduceFlashing, true);
  LoadLights();
  Frames(1);
  // A cosine over each half second: red full at the start, blue full half a
  // second later, both half way at a quarter.
  struct Case {
    double at;
    float red, blue;
  };
  const Case cases[] = {{0.25, 1.5f, 1.0f}, {0.5, 0.0f, 2.0f}, {1.0, 3.0f, 0.0f}, {1.25, 1.5f, 1.0f}};
  double now = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    Seconds(c.at - now);
    now = c.at;
    EXPECT_NEAR(Now().red, c.red, 0.1f);
    EXPECT_NEAR(Now().blue, c.blue, 0.1f);
  }
  // Never more than a fifteenth of the red light's swing in one frame (the
  // cosine's steepest is pi / 60 of it at 60 frames a second).
  EXPECT_LE(LargestStep(120), 3.0f / 15.0f);
}

TEST_F(ReduceFlashing, TheLightsFollowTheChoiceWhileTheyRun) {
  LoadLights();
  Frames(1);
  EXPECT_GE(LargestStep(60), 2.0f) << "off: they snap from full to dark";
  ComfortSettings::SetOn(Comfort::ReduceFlashing, true);
  Frames(1);
  EXPECT_LE(LargestStep(120), 3.0f / 15.0f) << "on: they fade";
  ComfortSettings::SetOn(Comfort::ReduceFlashing, false);
  Seconds(0.25);
  // Snapping again, each at the intensity it was made with.
  EXPECT_EQ(Now().red, 3.0f);
  EXPECT_EQ(Now().blue, 0.0f);
  Seconds(0.5);
  EXPECT_EQ(Now().red, 0.0f);
  EXPECT_EQ(Now().blue, 2.0f);
}

TEST_F(ReduceFlashing, TheLevelsGlitchTakesTheChoiceAtStartAndOnEveryChange) {
  const char* scene = R"({"objects": [{"name": "Eye", "components": [
    {"type": "GlitchEffect", "intensity": 1.0}, {"type": "GlitchComfort"}]}]})";
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    ComfortSettings::SetOn(Comfort::ReduceFlashing, on);
    LoadScene(scene);
    Frames(1);
    auto& glitch = Get<engine::GlitchEffect>("Eye");
    EXPECT_EQ(glitch.reduceFlashing, on);
    ComfortSettings::SetOn(Comfort::ReduceFlashing, !on);
    EXPECT_EQ(glitch.reduceFlashing, !on) << "at once";
    EXPECT_EQ(glitch.intensity, 1.0f) << "the tearing stays";
  }
}

}  // namespace
