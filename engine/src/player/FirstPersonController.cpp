// Look conventions: a look delta is x right, y up. The mouse reports its
// motion in screen pixels like the pointer position (y grows downwards), so
// moving the mouse up gives a negative y, which the input flips. The look
// adds the delta to a yaw (positive: turning right, towards +X from +Z) and
// a pitch (positive: looking up). The engine's Euler pitch is positive
// looking down, so the camera's local rotation takes the pitch negated.
#include "engine/FirstPersonController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ActionMap.hpp"
#include "engine/CharacterMover.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"
#include "engine/Time.hpp"
#include "engine/TouchControls.hpp"
#include "engine/Transform.hpp"

namespace engine {
namespace {

// A stick pushed this far towards its rim asks to run.
constexpr float kTouchRunThreshold = 0.9f;
// Look degrees per pixel of delta, per unit of sensitivity.
constexpr float kDegreesPerPixel = 0.1f;
constexpr float kTiny = 1e-5f;

// A walking axis: its actions, with the arrow keys as fixed alternates.
float Axis(Action positive, Key positiveAlt, Action negative, Key negativeAlt) {
  const bool plus = Input::GetAction(positive) || Input::GetKey(positiveAlt);
  const bool minus = Input::GetAction(negative) || Input::GetKey(negativeAlt);
  return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

}  // namespace

// ---- FirstPersonInput ----

Vector2 FirstPersonInput::move() const {
  if (!isActiveAndEnabled()) return Vector2(0.0f);
  if (touchInput) return joystick ? joystick->value() : Vector2(0.0f);
  // Keys and a gamepad's stick add up; together they never move faster than either alone.
  const Vector2 wish = Vector2(Axis(actions::MoveRight, Key::Right, actions::MoveLeft, Key::Left),
                               Axis(actions::MoveForward, Key::Up, actions::MoveBack, Key::Down)) +
                       Input::gamepadMove();
  const float length = glm::length(wish);
  return length > 1.0f ? wish / length : wish;
}

Vector2 FirstPersonInput::look() const {
  if (!isActiveAndEnabled()) return Vector2(0.0f);
  if (touchInput) {
    // The pad's delta is y up already: a drag up looks up unless inverted.
    const Vector2 drag = lookPad ? lookPad->delta() : Vector2(0.0f);
    return {drag.x, invertLook ? -drag.y : drag.y};
  }
  const Vector2 screen = Input::mouseDelta() + Input::gamepadLook() * gamepadLookSpeed;
  return {screen.x, invertLook ? screen.y : -screen.y};
}

void FirstPersonInput::SetGamepadLookSpeed(float factor) {
  if (std::isfinite(factor)) gamepadLookSpeed = std::clamp(factor, 0.0f, 10.0f);
}

bool FirstPersonInput::runRequested() const {
  if (!isActiveAndEnabled()) return false;
  if (touchInput) return joystick && glm::length(joystick->value()) >= kTouchRunThreshold;
  return Input::GetAction(actions::Run);
}

// ---- FirstPersonController ----

void FirstPersonController::Start() {
  if (!input) input = GetComponent<FirstPersonInput>();
  if (!mover) mover = GetComponent<CharacterMover>();
  if (!input || !mover)
    Log::Warning("FirstPersonController on \"" + gameObject().name() + "\" has no " +
                 (input ? "CharacterMover" : "FirstPersonInput") + " and will not move.");
}

// The heading is the body's as it stands when this runs: a look that
// updates later in the frame steers from the next frame on.
void FirstPersonController::Update() {
  running_ = false;
  if (!input || !mover) return;
  const float dt = Time::deltaTime();
  if (dt <= 0.0f) return;  // paused
  const Vector2 wish = input->move();
  if (glm::length(wish) < kTiny) return;

  const Vector3 forward = Normalized(Vector3(transform().forward().x, 0.0f, transform().forward().z));
  if (glm::length(forward) == 0.0f) return;  // facing straight up or down: no heading
  const Vector3 right = glm::cross(kUp, forward);
  running_ = canRun && input->runRequested();
  const float speed = running_ ? runSpeed : walkSpeed;
  mover->Move((right * wish.x + forward * wish.y) * (speed * dt));
}

// ---- FirstPersonLook ----

void FirstPersonLook::ResolveLinks() {
  if (!body) body = transform().parent() ? transform().parent() : &transform();
  if (!input) input = body->GetComponent<FirstPersonInput>();
  if (!input) input = GetComponent<FirstPersonInput>();
}

void FirstPersonLook::Start() {
  ResolveLinks();
  if (!input)
    Log::Warning("FirstPersonLook on \"" + gameObject().name() +
                 "\" has no FirstPersonInput and will not turn.");
  yaw_ = YawOf(body->forward());
  // The camera's authored tilt, when it has one.
  const float up = std::clamp(transform().forward().y, -1.0f, 1.0f);
  pitch_ = std::clamp(glm::degrees(std::asin(up)), minPitch, maxPitch);
  Apply();
}

void FirstPersonLook::Update() {
  if (!input) return;
  const Vector2 delta = input->look();
  if (delta == Vector2(0.0f)) return;
  yaw_ += delta.x * sensitivity * kDegreesPerPixel;
  yaw_ = std::remainder(yaw_, 360.0f);  // kept in [-180, 180] so it never loses precision
  pitch_ = std::clamp(pitch_ + delta.y * sensitivity * kDegreesPerPixel, minPitch, maxPitch);
  Apply();
}

void FirstPersonLook::SetView(float yaw, float pitch) {
  ResolveLinks();
  yaw_ = std::remainder(yaw, 360.0f);
  pitch_ = std::clamp(pitch, minPitch, maxPitch);
  Apply();
}

void FirstPersonLook::Apply() {
  if (body == &transform()) {
    // No separate body: this object both turns and tilts.
    transform().SetRotation(FromEuler({-pitch_, yaw_, 0.0f}));
    return;
  }
  body->SetRotation(FromEuler({0.0f, yaw_, 0.0f}));
  transform().SetLocalRotation(FromEuler({-pitch_, 0.0f, 0.0f}));
}

ENGINE_REGISTER_COMPONENT(FirstPersonInput) {
  type.Field("joystick", &FirstPersonInput::joystick)
      .Field("lookPad", &FirstPersonInput::lookPad)
      .Field("touchInput", &FirstPersonInput::touchInput)
      .Field("invertLook", &FirstPersonInput::invertLook)
      .Field("gamepadLookSpeed", &FirstPersonInput::gamepadLookSpeed)
      .Method("SetTouchInput", &FirstPersonInput::SetTouchInput)
      .Method("SetInvertLook", &FirstPersonInput::SetInvertLook)
      .Method("SetGamepadLookSpeed", &FirstPersonInput::SetGamepadLookSpeed);
}

ENGINE_REGISTER_COMPONENT(FirstPersonController) {
  type.Field("walkSpeed", &FirstPersonController::walkSpeed)
      .Field("runSpeed", &FirstPersonController::runSpeed)
      .Field("canRun", &FirstPersonController::canRun)
      .Field("input", &FirstPersonController::input)
      .Field("mover", &FirstPersonController::mover)
      .Method("SetCanRun", &FirstPersonController::SetCanRun);
}

ENGINE_REGISTER_COMPONENT(FirstPersonLook) {
  type.Field("sensitivity", &FirstPersonLook::sensitivity)
      .Field("minPitch", &FirstPersonLook::minPitch)
      .Field("maxPitch", &FirstPersonLook::maxPitch)
      .Field("body", &FirstPersonLook::body)
      .Field("input", &FirstPersonLook::input)
      .Method("SetSensitivity", &FirstPersonLook::SetSensitivity);
}

}  // namespace engine
