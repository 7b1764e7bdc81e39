#include "present/GamepadMapping.hpp"

#include <cmath>

namespace engine {
namespace {

// GLFW's gamepad layout.
enum Axis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger };
enum Button { kA, kB, kX, kY, kLeftBumper, kRightBumper, kBack, kStart, kGuide, kLeftThumb, kRightThumb };
enum DpadButton { kDpadUp = 11, kDpadRight, kDpadDown, kDpadLeft };

void Hold(GamepadFrame& frame, Action action, bool on) {
  if (on) frame.actions[static_cast<std::size_t>(action)] = true;
}

void Hold(GamepadFrame& frame, Key key, bool on) {
  if (on) frame.keys[static_cast<std::size_t>(key)] = true;
}

}  // namespace

Vector2 GamepadMapping::ApplyDeadZone(Vector2 stick) {
  if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) return Vector2(0.0f);
  const float length = glm::length(stick);
  if (length <= kDeadZone) return Vector2(0.0f);
  const float scaled = std::min(1.0f, (length - kDeadZone) / (1.0f - kDeadZone));
  return stick / length * scaled;
}

GamepadFrame GamepadMapping::Read(const float axes[6], const unsigned char buttons[15],
                                  double seconds) const {
  GamepadFrame frame;
  // GLFW's stick y grows downwards; forward is up.
  const Vector2 left = ApplyDeadZone({axes[kLeftX], axes[kLeftY]});
  frame.move = {left.x, -left.y};
  const Vector2 right = ApplyDeadZone({axes[kRightX], axes[kRightY]});
  const float pixels = kLookPixelsPerSecond * static_cast<float>(seconds > 0.0 ? seconds : 0.0);
  frame.look = right * glm::length(right) * pixels;

  auto pressed = [&](int button) { return buttons[button] != 0; };
  Hold(frame, Action::Take, pressed(kA));
  Hold(frame, Action::Flashlight, pressed(kX));
  Hold(frame, Action::Battery, pressed(kY));
  Hold(frame, Action::WidenView, pressed(kRightBumper));
  Hold(frame, Action::NarrowView, pressed(kLeftBumper));
  Hold(frame, Action::Run, pressed(kLeftThumb) || axes[kLeftTrigger] > kTriggerPressed);
  Hold(frame, Action::Pause, pressed(kStart));
  // A also presses the focused control in a menu, B backs out of one, and the
  // d-pad moves the focus.
  Hold(frame, Key::Enter, pressed(kA));
  Hold(frame, Key::Escape, pressed(kB));
  Hold(frame, Key::Up, pressed(kDpadUp));
  Hold(frame, Key::Down, pressed(kDpadDown));
  Hold(frame, Key::Left, pressed(kDpadLeft));
  Hold(frame, Key::Right, pressed(kDpadRight));
  return frame;
}

namespace {

// What went down (true) or up (false) in `now` against `held`, which then
// holds `now`; each as an `Id` by its index.
template <class Id, std::size_t N>
std::vector<std::pair<Id, bool>> TakeChanges(std::array<bool, N>& held, const std::array<bool, N>& now) {
  std::vector<std::pair<Id, bool>> changes;
  for (std::size_t i = 0; i < N; ++i) {
    if (now[i] == held[i]) continue;
    held[i] = now[i];
    changes.emplace_back(static_cast<Id>(i), now[i]);
  }
  return changes;
}

}  // namespace

std::vector<std::pair<Action, bool>> GamepadMapping::TakeActionChanges(const GamepadFrame& frame) {
  return TakeChanges<Action>(held_, frame.actions);
}

std::vector<std::pair<Key, bool>> GamepadMapping::TakeKeyChanges(const GamepadFrame& frame) {
  return TakeChanges<Key>(heldKeys_, frame.keys);
}

}  // namespace engine
