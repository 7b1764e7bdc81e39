/*
 * Feeds keys, mouse motion and stick positions to a player standing on flat ground, steps whole
 * frames and compares where it went and where it looks. Held input such as a key or the stick
 * lasts until it is released, while mouse and look-stick motion counts for one frame only. The
 * look turns the body and the controller walks along the body's heading, so a turn changes where W
 * leads. Yaw 0 faces +Z and yaw 90 faces +X.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlayerFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Time.hpp"

namespace {

using engine::Key;
using engine::Vector3;
using testing_support::PlayerTest;

// One row holds its input for a second and states the travel expected from it. The heading is the
// direction of motion, not of the view: S at yaw 30 moves towards 210.
struct WalkCase {
  const char* name;
  std::vector<Key> keys;
  bool canRun;
  float yaw;
  float distance;  // metres in one second (walk 2.5, run 5)
  float heading;   // degrees of the expected direction of travel
  bool running;
  // Rows that leave this out keep the stick at rest. Positive y is forward here, unlike the mouse,
  // whose y grows downwards.
  engine::Vector2 stick{0.0f};  // a gamepad's movement stick
};

TEST_F(PlayerTest, KeysWalkAndRunAlongTheHeading) {
  // Keys and stick add up to one direction whose length scales the speed but is capped at one.
  // Half a tilt gives 0.5 * 2.5 = 1.25 metres, while W with the stick fully right adds up to (1,
  // 1) and still covers 2.5, at 45 degrees.
  const WalkCase cases[] = {
      {"W walks forward", {Key::W}, true, 0, 2.5f, 0, false},
      {"Up arrow walks forward", {Key::Up}, true, 0, 2.5f, 0, false},
      {"W follows the yaw", {Key::W}, true, 90, 2.5f, 90, false},
      {"S walks back", {Key::S}, true, 30, 2.5f, 210, false},
      {"D strafes right", {Key::D}, true, 0, 2.5f, 90, false},
      {"Left arrow strafes left", {Key::Left}, true, 0, 2.5f, -90, false},
      {"diagonal is no faster", {Key::W, Key::D}, true, 0, 2.5f, 45, false},
      {"shift runs", {Key::W, Key::LeftShift}, true, -45, 5.0f, -45, true},
      {"shift may not run", {Key::W, Key::LeftShift}, false, 0, 2.5f, 0, false},
      {"shift alone stands", {Key::LeftShift}, true, 0, 0.0f, 0, false},
      {"opposite keys cancel", {Key::W, Key::S}, true, 0, 0.0f, 0, false},
      {"a half-tilted stick walks at half speed", {}, true, 0, 1.25f, 0, false, {0.0f, 0.5f}},
      {"the stick follows the yaw", {}, true, 90, 2.5f, 180, false, {1.0f, 0.0f}},
      {"stick and keys are no faster together", {Key::W}, true, 0, 2.5f, 45, false, {1.0f, 0.0f}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    controller_->SetCanRun(c.canRun);
    look_->SetView(c.yaw, 0.0f);
    // The player is not put back between rows, so each row measures from where the last one ended.
    const Vector3 start = Flat();
    for (Key k : c.keys) engine_.input().PressKey(k);
    engine_.input().SetGamepadMove(c.stick);
    // Sixty frames make the one second the distances are given for. The running state is checked
    // from the first frame on, so input must act in the very frame that follows it.
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      ASSERT_EQ(controller_->isRunning(), c.running) << "frame " << i;
    }
    for (Key k : c.keys) engine_.input().ReleaseKey(k);
    engine_.input().SetGamepadMove(engine::Vector2(0.0f));
    const Vector3 moved = Flat() - start;
    EXPECT_NEAR(glm::length(moved), c.distance, 0.01f);
    // A move of no length has no direction, and dividing by its length would give NaN.
    if (c.distance > 0) {
      // The dot product of two unit vectors is 1 when they agree; this tolerance allows a little
      // under one degree.
      EXPECT_NEAR(glm::dot(moved / glm::length(moved), Heading(c.heading)), 1.0f, 1e-4f);
    }
    EXPECT_TRUE(mover_->isGrounded());
    // The running state is worked out in a frame, so one must pass after the release before it is
    // read.
    Frames(1);
    EXPECT_FALSE(controller_->isRunning()) << "keys released";
  }
}

TEST_F(PlayerTest, AWallStopsThePlayerAtAnySpeed) {
  constexpr float kFace = 3.0f;  // the wall's near face, on Z
  // The box is one metre deep and centred at 3.5, which puts its near face at 3.
  StaticBox("wall", {0, 2, kFace + 0.5f}, {20, 4, 1});
  // At 400 metres a second one frame covers about 6.7 metres, more than the way to the wall and
  // its depth together. A mover that tested only where a step ends would come out behind it.
  for (const float speed : {5.0f, 400.0f}) {
    SCOPED_TRACE(speed);
    body_->transform().SetPosition({0, mover_->height * 0.5f + 0.05f, 0});
    controller_->runSpeed = speed;
    engine_.input().PressKey(Key::W);
    engine_.input().PressKey(Key::LeftShift);
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      // The player's front is its centre plus its radius; it is checked in each frame, so a brief
      // overlap fails too.
      ASSERT_LE(body_->transform().position().z + mover_->radius, kFace) << "frame " << i;
    }
    // The check above would also pass for a player that never moved, so this one asks that it came
    // within ten centimetres.
    EXPECT_GT(body_->transform().position().z + mover_->radius, kFace - 0.1f) << "it reached the wall";
    engine_.input().ReleaseKey(Key::W);
    engine_.input().ReleaseKey(Key::LeftShift);
  }
}

TEST_F(PlayerTest, APausedGameDoesNotMove) {
  engine::Time::SetTimeScale(0.0f);
  const Vector3 start = body_->transform().position();
  engine_.input().PressKey(Key::W);
  engine_.input().PressKey(Key::LeftShift);
  Frames(30);
  // Compared exactly: with time stopped, not even gravity may shift the body.
  EXPECT_EQ(body_->transform().position(), start);
  EXPECT_FALSE(controller_->isRunning());
  // The keys are still held, so the first frame after the pause both runs and moves. This also
  // puts the shared time scale back.
  engine::Time::SetTimeScale(1.0f);
  Frames(1);
  EXPECT_TRUE(controller_->isRunning());
  EXPECT_GT(body_->transform().position().z, start.z);
}

TEST_F(PlayerTest, ADisabledControllerIsNotRunning) {
  engine_.input().PressKey(Key::W);
  engine_.input().PressKey(Key::LeftShift);
  Frames(1);
  // Proves the player was running, so that the later false can only come from switching the
  // controller off.
  ASSERT_TRUE(controller_->isRunning());
  controller_->SetEnabled(false);
  const Vector3 at = Flat();
  Frames(10);
  EXPECT_FALSE(controller_->isRunning());
  EXPECT_EQ(Flat(), at);
}

struct LookCase {
  const char* name;
  float sensitivity;
  engine::Vector2 mouse;  // screen motion: y down
  float yaw, pitch;       // expected after one frame
};

TEST_F(PlayerTest, MouseMotionTurnsByTheSensitivity) {
  // A turn is pixels times sensitivity times 0.1 degrees: 100 pixels at 2 give 20. Screen y grows
  // downwards, so -50 pixels at 2 raise the pitch by 10. Pitch stops at 80 either way, while yaw
  // wraps: 2000 pixels at 1 make 200 degrees, read as -160.
  const LookCase cases[] = {
      {"right turns right", 2.0f, {100, 0}, 20.0f, 0.0f},
      {"left turns left", 0.5f, {-40, 0}, -2.0f, 0.0f},
      {"up looks up", 2.0f, {0, -50}, 0.0f, 10.0f},
      {"down looks down", 3.0f, {0, 50}, 0.0f, -15.0f},
      {"both at once", 1.0f, {30, -20}, 3.0f, 2.0f},
      {"pitch stops at the top", 2.0f, {0, -5000}, 0.0f, 80.0f},
      {"pitch stops at the bottom", 2.0f, {0, 5000}, 0.0f, -80.0f},
      {"yaw wraps around", 1.0f, {2000, 0}, -160.0f, 0.0f},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    look_->SetView(0.0f, 0.0f);
    look_->SetSensitivity(c.sensitivity);
    engine_.input().MoveMouse(c.mouse);
    Frames(1);
    EXPECT_NEAR(look_->yaw(), c.yaw, 1e-3f);
    EXPECT_NEAR(look_->pitch(), c.pitch, 1e-3f);
    // The body turns about the vertical only; the camera adds the tilt.
    const Vector3 bodyForward = body_->transform().forward();
    EXPECT_NEAR(glm::dot(bodyForward, Heading(c.yaw)), 1.0f, 1e-4f);
    const Vector3 view = camera_->transform().forward();
    const float p = c.pitch * 3.14159265f / 180.0f;
    EXPECT_NEAR(view.y, std::sin(p), 1e-4f);
    // A unit view tilted by p has height sin(p) and a ground part of length cos(p). The dot
    // product reaches cos(p) only if that part points along the yaw.
    EXPECT_NEAR(glm::dot(Vector3(view.x, 0, view.z), Heading(c.yaw)), std::cos(p), 1e-4f);
  }
}

// Invert look flips the vertical of the mouse and the look stick alike; the
// look speed scales the stick only, never the mouse.
TEST_F(PlayerTest, InvertLookAndTheLookSpeedShapeTheMouseAndTheStick) {
  struct Case {
    const char* name;
    bool invert;
    float stickSpeed;
    engine::Vector2 mouse, stick;  // screen motion this frame: y down
    float yaw, pitch;              // expected at sensitivity 1
  };
  // Both devices use the same 0.1 degrees a pixel, and the stick is then scaled by its speed: 30
  // pixels at speed 3 give 9 degrees, and 40 at 0.25 give 1.
  const Case cases[] = {
      {"mouse up looks up", false, 1.0f, {0, -50}, {0, 0}, 0.0f, 5.0f},
      {"inverted, mouse up looks down", true, 1.0f, {0, -50}, {0, 0}, 0.0f, -5.0f},
      {"inverted leaves the turn as it is", true, 1.0f, {40, 0}, {0, 0}, 4.0f, 0.0f},
      {"stick up looks up", false, 1.0f, {0, 0}, {0, -50}, 0.0f, 5.0f},
      {"inverted stick", true, 1.0f, {0, 0}, {0, -50}, 0.0f, -5.0f},
      {"a faster stick", false, 3.0f, {0, 0}, {30, 0}, 9.0f, 0.0f},
      {"a slower stick", false, 0.25f, {0, 0}, {40, -40}, 1.0f, 1.0f},
      {"the speed leaves the mouse alone", false, 3.0f, {30, 0}, {0, 0}, 3.0f, 0.0f},
  };
  look_->SetSensitivity(1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    look_->SetView(0.0f, 0.0f);
    input_->SetInvertLook(c.invert);
    input_->SetGamepadLookSpeed(c.stickSpeed);
    engine_.input().MoveMouse(c.mouse);
    engine_.input().MoveGamepadLook(c.stick);
    Frames(1);
    EXPECT_NEAR(look_->yaw(), c.yaw, 1e-3f);
    EXPECT_NEAR(look_->pitch(), c.pitch, 1e-3f);
  }
  // The last row left the speed at 3, which is the value that must survive.
  input_->SetGamepadLookSpeed(std::nanf(""));
  EXPECT_FLOAT_EQ(input_->gamepadLookSpeed, 3.0f) << "not a number leaves the speed as it was";
}

TEST_F(PlayerTest, PitchTurnsBackAtOnceFromItsLimit) {
  // At sensitivity 2 this asks for 1000 degrees and is cut to 80. The excess must not be kept, or
  // the 10 degrees down that follow would not show at once.
  engine_.input().MoveMouse({0, -5000});
  Frames(1);
  ASSERT_FLOAT_EQ(look_->pitch(), 80.0f);
  engine_.input().MoveMouse({0, 50});  // 10 degrees down
  Frames(1);
  EXPECT_NEAR(look_->pitch(), 70.0f, 1e-3f);
}

TEST_F(PlayerTest, ADisabledLookDoesNotTurn) {
  look_->SetView(10.0f, 5.0f);
  // The body carries the yaw and the camera's local rotation the pitch, so both are kept to show
  // that neither turns.
  const engine::Quaternion body = body_->transform().rotation();
  const engine::Quaternion camera = camera_->transform().localRotation();
  look_->SetEnabled(false);
  engine_.input().MoveMouse({300, -300});
  Frames(1);
  EXPECT_FLOAT_EQ(look_->yaw(), 10.0f);
  EXPECT_FLOAT_EQ(look_->pitch(), 5.0f);
  EXPECT_EQ(body_->transform().rotation(), body);
  EXPECT_EQ(camera_->transform().localRotation(), camera);
  // Enabled again, it turns from where it stopped; the motion made while
  // off is not caught up.
  look_->SetEnabled(true);
  Frames(1);
  EXPECT_FLOAT_EQ(look_->yaw(), 10.0f);
  // At sensitivity 2 these 50 pixels add 10 degrees to the 10 it stopped at.
  engine_.input().MoveMouse({50, 0});
  Frames(1);
  EXPECT_NEAR(look_->yaw(), 20.0f, 1e-3f);
}

TEST_F(PlayerTest, WalkingFollowsTheMouseTurn) {
  engine_.input().MoveMouse({450, 0});  // 90 degrees at sensitivity 2
  Frames(1);
  const Vector3 start = Flat();
  engine_.input().PressKey(Key::W);
  Frames(60);
  const Vector3 moved = Flat() - start;
  // After the quarter turn forward is +X, so one second of walking shows in x and none of it in z.
  EXPECT_NEAR(moved.x, 2.5f, 0.01f);
  EXPECT_NEAR(moved.z, 0.0f, 0.01f);
}

}  // namespace
