/*
 * Loads the player from scene text and checks that what a level author writes reaches the running
 * components: speeds, limits, rotation, references by id and the calls behind a button. The
 * fixture loads the scene, lets the player settle and looks up the objects the tests use. The
 * tests then act from outside, through the pointer, a queued click or the mouse, and step frames
 * so that the engine passes the input on.
 */
#include <gtest/gtest.h>

#include "common/EngineFixture.hpp"
#include "engine/CharacterMover.hpp"
#include "engine/Engine.hpp"
#include "engine/FirstPersonController.hpp"
#include "engine/Input.hpp"
#include "engine/Scenes.hpp"
#include "engine/TouchControls.hpp"
#include "engine/Transform.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;
using testing_support::EngineTest;

// The player as a level authors it: facing +X, a touch joystick, and a
// settings button that switches the controls through registered methods.
constexpr const char* kScene = R"({
  "objects": [
    {"id": "ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [100, 1, 100], "isStatic": true}]},
    {"id": "player", "name": "Player", "position": [0, 1, 0], "rotation": [0, 90, 0],
     "components": [
       {"type": "CharacterMover", "radius": 0.3, "height": 1.6},
       {"type": "FirstPersonInput", "touchInput": true,
        "joystick": {"ref": "stick"}, "lookPad": {"ref": "pad"}},
       {"type": "FirstPersonController", "walkSpeed": 3, "runSpeed": 7, "canRun": true}],
     "children": [
       {"id": "camera", "name": "Camera", "position": [0, 0.6, 0],
        "components": [{"type": "FirstPersonLook", "sensitivity": 4, "minPitch": -30, "maxPitch": 30}]}]},
    {"id": "events", "components": [{"type": "EventSystem"}]},
    {"id": "ui", "components": [{"type": "Canvas"}], "children": [
      {"id": "stick", "name": "Joystick", "components": [{"type": "TouchJoystick",
        "anchor": [0, 1], "pivot": [0, 1], "position": [50, -50], "size": [300, 300],
        "knobSize": 0.5, "knobColor": "#ff0000ff"}]},
      {"id": "pad", "name": "LookPad", "components": [{"type": "TouchLookPad",
        "anchor": [1, 0], "pivot": [1, 0], "size": [900, 1080]}]},
      {"id": "settings", "components": [{"type": "Button", "text": "Desktop",
        "anchor": [0.5, 0], "pivot": [0.5, 0], "size": [200, 80],
        "onClick": [
          {"target": "player", "component": "FirstPersonInput", "method": "SetTouchInput", "arg": false},
          {"target": "player", "component": "FirstPersonController", "method": "SetCanRun", "arg": false},
          {"target": "camera", "component": "FirstPersonLook", "method": "SetSensitivity", "arg": 1}]}]}
    ]}
  ]
})";

class PlayerSceneTest : public EngineTest {
 protected:
  // The lookups come after loading because the objects do not exist before it. The world owns what
  // they return, and a lookup that finds nothing leaves a null pointer.
  PlayerSceneTest() {
    engine_.scenes().LoadSceneFromText("Level", kScene);
    Frames(30);  // settle on the ground
    player_ = world().Find("Player");
    camera_ = world().FindObjectOfType<engine::FirstPersonLook>();
    stick_ = world().FindObjectOfType<engine::TouchJoystick>();
    canvas_ = world().FindObjectOfType<engine::Canvas>();
  }
  // Height is dropped so that settling on the ground does not count as travel.
  Vector3 Flat() const {
    const Vector3 p = player_->transform().position();
    return {p.x, 0, p.z};
  }

  engine::GameObject* player_ = nullptr;
  // This is the look component on the camera object, not the object itself.
  engine::FirstPersonLook* camera_ = nullptr;
  engine::TouchJoystick* stick_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
};

TEST_F(PlayerSceneTest, TheAuthoredPlayerWalksWithTheJoystickAlongItsHeading) {
  // Checked before use, so that a scene that failed to give one of these fails here instead of
  // crashing below.
  ASSERT_TRUE(player_ && camera_ && stick_ && canvas_);
  auto* input = player_->GetComponent<engine::FirstPersonInput>();
  auto* controller = player_->GetComponent<engine::FirstPersonController>();
  ASSERT_TRUE(input && controller);
  // The scene names an object by its id, and the field ends up pointing to the component of the
  // fitting type on that object.
  EXPECT_EQ(input->joystick, stick_);
  EXPECT_EQ(input->lookPad, world().FindObjectOfType<engine::TouchLookPad>());
  EXPECT_NEAR(camera_->yaw(), 90.0f, 1e-3f);  // read from the body's authored rotation
  EXPECT_TRUE(player_->GetComponent<engine::CharacterMover>()->isGrounded());

  const engine::Rect* rect = canvas_->RectOf(*stick_);
  ASSERT_NE(rect, nullptr);
  const Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
  // The press needs a frame of its own so that the canvas can hand it to the joystick before the
  // pointer moves away.
  engine_.input().PointerDown(centre);
  Frames(1);
  // Screen y grows downwards, so subtracting pushes up. The stick is square and its radius is half
  // its side, so a full height is twice the way to the rim; the value is cut to 1, which is enough
  // to run.
  engine_.input().SetPointerPosition(centre - Vector2(0, rect->height));  // pushed up past the rim
  const Vector3 start = Flat();
  Frames(60);
  EXPECT_TRUE(controller->isRunning());
  // Sixty frames are one second, so the authored run speed of 7 gives 7 metres. The authored turn
  // of 90 degrees makes forward +X, which leaves z unchanged.
  EXPECT_NEAR(Flat().x - start.x, 7.0f, 0.02f);  // forward is +X, at the authored run speed
  EXPECT_NEAR(Flat().z - start.z, 0.0f, 0.02f);
  engine_.input().PointerUp(centre);
  Frames(1);
}

TEST_F(PlayerSceneTest, SceneCallsSwitchInputRunningAndSensitivity) {
  // The click finds the button by its text, and its three calls have all run once the next frame
  // is over.
  engine_.input().QueueGuiClick("Desktop");
  Frames(1);
  auto* input = player_->GetComponent<engine::FirstPersonInput>();
  auto* controller = player_->GetComponent<engine::FirstPersonController>();
  // Each value differs from what the scene authored: touch was on, running was allowed and the
  // sensitivity was 4.
  EXPECT_FALSE(input->touchInput);
  EXPECT_FALSE(controller->canRun);
  EXPECT_FLOAT_EQ(camera_->sensitivity, 1.0f);

  // The authored pitch limits hold with the mouse now in charge.
  engine_.input().MoveMouse({100, -1000});
  Frames(1);
  // At the new sensitivity of 1 the 100 pixels add 10 degrees to the authored 90. The 1000 pixels
  // up ask for 100 degrees of pitch and stop at the authored 30.
  EXPECT_NEAR(camera_->yaw(), 100.0f, 1e-3f);
  EXPECT_FLOAT_EQ(camera_->pitch(), 30.0f);
  // 200 degrees down from the upper limit, far more than the 60 between the two limits, so the
  // lower one must hold as well.
  engine_.input().MoveMouse({0, 2000});
  Frames(1);
  EXPECT_FLOAT_EQ(camera_->pitch(), -30.0f);
}

}  // namespace
