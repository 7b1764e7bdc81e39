// The first-person controller: three components that walk and turn a player.
//
//   player (FirstPersonInput, FirstPersonController, CharacterMover)
//     camera (Camera, FirstPersonLook)
//
// FirstPersonInput turns devices into a move vector, a look delta and a run
// request: the walking actions (W/A/S/D unless rebound) or the arrow keys,
// the run action (LeftShift), a gamepad's sticks and mouse motion on a
// desktop; with touch input on, the on-screen joystick (pushed to its rim it
// runs) and look pad instead. The look can be inverted (up looks down), on
// every device, and
// the gamepad's look stick sped up or slowed down. FirstPersonController walks the mover along
// the body's heading, faster while running and allowed to; FirstPersonLook
// turns the body about the vertical axis and the camera up and down, by the
// look delta times its sensitivity, while it is enabled.
#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

class CharacterMover;
class TouchJoystick;
class TouchLookPad;
class Transform;

class FirstPersonInput final : public Component {
 public:
  TouchJoystick* joystick = nullptr;  // read while touch input is on
  TouchLookPad* lookPad = nullptr;    // read while touch input is on
  bool touchInput = false;
  bool invertLook = false;        // the mouse, the look stick and the look pad: up looks down
  float gamepadLookSpeed = 1.0f;  // a factor on the look stick's turning rate

  // Switches between the keyboard and mouse and the touch controls.
  void SetTouchInput(bool touch) { touchInput = touch; }
  void SetInvertLook(bool invert) { invertLook = invert; }
  // Kept within 0 to 10; not a number leaves it as it was.
  void SetGamepadLookSpeed(float factor);

  // This frame's wish to move: x right, y forward, length at most 1; zero
  // while this component is disabled.
  Vector2 move() const;
  // This frame's look delta in pixels: x right, y up (the mouse's screen
  // motion and the look stick's with y flipped, unless inverted; or the
  // look pad's drag). Zero while disabled.
  Vector2 look() const;
  // Whether the player asks to run this frame.
  bool runRequested() const;
};

class FirstPersonController final : public Component {
 public:
  float walkSpeed = 2.5f;  // metres per second
  float runSpeed = 5.0f;
  bool canRun = true;                 // the may-run switch: off, running walks
  FirstPersonInput* input = nullptr;  // null: the one on this object
  CharacterMover* mover = nullptr;    // null: the one on this object

  void SetCanRun(bool value) { canRun = value; }
  // Moving at run speed in the latest frame: run asked for, allowed, and moving
  // (false while paused and while this component is off).
  bool isRunning() const { return running_ && isActiveAndEnabled(); }

  void Start() override;
  void Update() override;

 private:
  bool running_ = false;
};

class FirstPersonLook final : public Component {
 public:
  float sensitivity = 2.0f;  // degrees per 10 pixels of look delta
  float minPitch = -80.0f;   // degrees, looking down
  float maxPitch = 80.0f;    // degrees, looking up
  Transform* body =
      nullptr;  // turned about the vertical axis; null: the parent (or, at the root, this object)
  FirstPersonInput* input = nullptr;  // null: the one on the body's object

  void SetSensitivity(float value) { sensitivity = value; }
  // Degrees; positive yaw turns right (+Z towards +X), in [-180, 180].
  float yaw() const { return yaw_; }
  // Degrees; positive looks up.
  float pitch() const { return pitch_; }
  // Turns to face `yaw` and `pitch` degrees at once (spawning, tests).
  void SetView(float yaw, float pitch);

  // Takes the heading from the body and the tilt from this object.
  void Start() override;
  // Turns by this frame's look delta.
  void Update() override;

 private:
  // Fills in the defaults of `body` and `input`.
  void ResolveLinks();
  // Sets the body's heading and this object's tilt from yaw_ and pitch_.
  void Apply();

  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

}  // namespace engine
