/*
 * Turns raw gamepad axes and buttons into movement, look, actions and menu keys. The constructor
 * builds a button-to-actions table, which Read uses to fill a frame without changing the mapping.
 * The two change-taking methods then compare that frame with what was held before and report just
 * the differences, so each frame should be passed to them once, in the order it was read.
 */
#include "present/GamepadMapping.hpp"

#include <cmath>

namespace engine {
namespace {

// GLFW's gamepad layout: its 15 buttons are PadButton's first 15, in order.
enum Axis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger };
constexpr int kGlfwButtons = 15;
static_assert(static_cast<int>(PadButton::DpadLeft) == kGlfwButtons - 1);

int Index(PadButton button) { return static_cast<int>(button); }

void Hold(GamepadFrame& frame, Key key, bool on) {
  if (on) frame.keys[static_cast<std::size_t>(key)] = true;
}

}  // namespace

GamepadMapping::GamepadMapping() : GamepadMapping(RegisteredActions()) {}

// Bit i stands for the action at position i in the list, so the list's order must match the Action
// values that TakeActionChanges casts back to. Actions past kMaxActions get no button.
GamepadMapping::GamepadMapping(std::span<const ActionInfo> actions) {
  for (std::size_t i = 0; i < actions.size() && i < kMaxActions; ++i)
    for (PadButton button : actions[i].pad)
      if (button < PadButton::Count) onButton_[static_cast<std::size_t>(button)].set(i);
}

// The dead zone is round, so the direction survives and the length is stretched to start from zero
// at its edge. With a dead zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5. The cap at 1
// covers corners, where the raw length can exceed 1.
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
  // A negative or NaN time fails the comparison and counts as zero, so the view stays still.
  const float pixels = kLookPixelsPerSecond * static_cast<float>(seconds > 0.0 ? seconds : 0.0);
  // Multiplying by the length squares the response: half deflection turns at a quarter of full
  // speed, which leaves fine aim near the centre.
  frame.look = right * glm::length(right) * pixels;

  auto pressed = [&](PadButton button) {
    switch (button) {
      case PadButton::LeftTrigger: return axes[kLeftTrigger] > kTriggerPressed;
      case PadButton::RightTrigger: return axes[kRightTrigger] > kTriggerPressed;
      // The bound is tested first, so a button outside GLFW's 15 never indexes the array.
      default: return Index(button) < kGlfwButtons && buttons[Index(button)] != 0;
    }
  };
  for (std::size_t b = 0; b < kButtons; ++b)
    if (pressed(static_cast<PadButton>(b))) frame.actions |= onButton_[b];
  // A also presses the focused control in a menu, B backs out of one, and the
  // d-pad moves the focus.
  Hold(frame, Key::Enter, pressed(PadButton::A));
  Hold(frame, Key::Escape, pressed(PadButton::B));
  Hold(frame, Key::Up, pressed(PadButton::DpadUp));
  Hold(frame, Key::Down, pressed(PadButton::DpadDown));
  Hold(frame, Key::Left, pressed(PadButton::DpadLeft));
  Hold(frame, Key::Right, pressed(PadButton::DpadRight));
  return frame;
}

namespace {

// What went down (true) or up (false) in `now` against `held`, which then
// holds `now`; each key by its index.
template <std::size_t N>
std::vector<std::pair<Key, bool>> TakeChanges(std::array<bool, N>& held, const std::array<bool, N>& now) {
  std::vector<std::pair<Key, bool>> changes;
  for (std::size_t i = 0; i < N; ++i) {
    if (now[i] == held[i]) continue;
    held[i] = now[i];
    changes.emplace_back(static_cast<Key>(i), now[i]);
  }
  return changes;
}

}  // namespace

std::vector<std::pair<Action, bool>> GamepadMapping::TakeActionChanges(const GamepadFrame& frame) {
  std::vector<std::pair<Action, bool>> changes;
  for (std::size_t i = 0; i < kMaxActions; ++i) {
    if (frame.actions[i] == held_[i]) continue;
    // Remembering the new state here is what makes a second call with the same frame return
    // nothing.
    held_[i] = frame.actions[i];
    changes.emplace_back(Action(i), frame.actions[i]);
  }
  return changes;
}

std::vector<std::pair<Key, bool>> GamepadMapping::TakeKeyChanges(const GamepadFrame& frame) {
  return TakeChanges(heldKeys_, frame.keys);
}

}  // namespace engine
