// The comfort settings of the view in the real level: the base field of view
// and the zoom relative to it, invert look and the look stick's speed, read
// when the level starts and applied at once when changed mid-match.
#include <gtest/gtest.h>

#include <string>

#include "../GameFixture.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Input.hpp"
#include "engine/Scenes.hpp"
#include "game/ComfortSettings.hpp"
#include "game/VrakelMan.hpp"

namespace {

using engine::Key;
using game::Comfort;
using game::ComfortSettings;
using testing_support::GameTest;

class ViewSettingsTest : public GameTest {
 protected:
  void Level() {
    engine_.scenes().LoadSceneNow("Game");
    Frames(1);
    Get<game::VrakelMan>("Vrakel").SetEnabled(false);
  }
  float fov() { return Get<engine::Camera>("PlayerCamera").fieldOfView; }
  engine::FirstPersonLook& look() { return Get<engine::FirstPersonLook>("PlayerCamera"); }
  void Hold(Key key, double seconds) {
    Press(key);
    Seconds(seconds);
    Release(key);
    Frames(1);
  }
};

// At the default the zoom runs 3 to 60 degrees at 25 a second; at another
// base every figure scales with it.
TEST_F(ViewSettingsTest, TheBaseFieldOfViewSetsTheViewAndTheZoomScalesWithIt) {
  for (const float base : {45.0f, 60.0f, 90.0f}) {
    SCOPED_TRACE(base);
    ComfortSettings::Set(Comfort::FieldOfView, base);
    Level();
    EXPECT_FLOAT_EQ(fov(), base) << "the level starts at the base";
    const float rate = 25.0f * base / 60.0f;
    Hold(Key::Alpha2, 1.0);
    EXPECT_NEAR(fov(), base - rate, rate * (2.0f / 60.0f)) << "narrowing for a second";
    Hold(Key::Alpha2, 30.0);
    EXPECT_FLOAT_EQ(fov(), base * 3.0f / 60.0f) << "the narrowest";
    Hold(Key::Alpha1, 30.0);
    EXPECT_FLOAT_EQ(fov(), base) << "never wider than the base";
  }
}

TEST_F(ViewSettingsTest, ChangingTheBaseMidMatchKeepsTheZoomWhereItWasRelativeToIt) {
  Level();
  Hold(Key::Alpha2, 1.0);
  const float zoomed = fov();
  ASSERT_LT(zoomed, 40.0f);
  ComfortSettings::Set(Comfort::FieldOfView, 90.0f);
  EXPECT_NEAR(fov(), zoomed * 1.5f, 1e-3f);
  Hold(Key::Alpha1, 30.0);
  EXPECT_FLOAT_EQ(fov(), 90.0f);
  ComfortSettings::Set(Comfort::FieldOfView, 45.0f);
  EXPECT_FLOAT_EQ(fov(), 45.0f);
}

TEST_F(ViewSettingsTest, InvertLookAndTheStickSpeedApplyAtStartAndAtOnceWhenChanged) {
  ComfortSettings::SetOn(Comfort::InvertLook, true);
  ComfortSettings::Set(Comfort::GamepadLookSpeed, 2.0f);
  Level();
  // The pitch and yaw one frame of motion gives, from a level view.
  auto turn = [&](engine::Vector2 mouse, engine::Vector2 stick) {
    look().SetView(0.0f, 0.0f);
    engine_.input().MoveMouse(mouse);
    engine_.input().MoveGamepadLook(stick);
    Frames(1);
    return engine::Vector2(look().yaw(), look().pitch());
  };
  const float mouseUp = turn({0, -20}, {0, 0}).y;
  EXPECT_LT(mouseUp, 0.0f) << "inverted from the start: moving the mouse up looks down";
  const float stickRight = turn({0, 0}, {20, 0}).x;
  EXPECT_NEAR(stickRight, 2.0f * turn({20, 0}, {0, 0}).x, 1e-3f) << "the stick at twice the mouse's rate";

  ComfortSettings::SetOn(Comfort::InvertLook, false);
  ComfortSettings::Set(Comfort::GamepadLookSpeed, 0.5f);
  EXPECT_NEAR(turn({0, -20}, {0, 0}).y, -mouseUp, 1e-3f) << "no longer inverted";
  EXPECT_NEAR(turn({0, 0}, {20, 0}).x, stickRight / 4.0f, 1e-3f) << "a quarter of the earlier stick rate";
}

}  // namespace
