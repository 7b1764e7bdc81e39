// GamepadMapping: a gamepad's state, in GLFW's standard layout, turned into
// the game's input: the left stick as movement, the right stick as look
// motion, buttons as the actions registered on them (ActionInfo::pad; the
// engine's Run on the left stick pressed in or the left trigger, the rest as
// the game registers them). The buttons trigger actions, not keys, so
// rebinding a key leaves the pad as it is.
//
// Besides their actions, some buttons are the menu keys:
//   A  Enter (press the focused control in a menu)
//   B  Escape (back out of a menu; in a match, whatever is on Escape)
//   d-pad  the arrows (move the menu focus, step a slider; walk in a match)
//
// The menu keys (Enter, Escape, the arrows) are keys, not actions: menus read
// them directly, and rebinding an action does not move them.
//
// Sticks have a radial dead zone; outside it the tilt is rescaled to start
// from 0, so a stick barely past the dead zone moves slowly rather than
// jumping to a fifth of full speed. Look motion grows with the square of the
// tilt, for fine aiming near the centre.
#pragma once

#include <array>
#include <bitset>
#include <span>
#include <utility>
#include <vector>

#include "engine/ActionMap.hpp"
#include "engine/Input.hpp"
#include "engine/Math.hpp"

namespace engine {

struct GamepadFrame {
  Vector2 move{0.0f};                // x right, y forward, length at most 1
  Vector2 look{0.0f};                // screen pixels this frame, as a mouse would move: x right, y down
  std::bitset<kMaxActions> actions;  // actions the pad's buttons hold
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};  // menu keys the pad holds
};

class GamepadMapping {
 public:
  static constexpr float kDeadZone = 0.2f;
  // Full tilt turns the view as fast as this many mouse pixels a second.
  static constexpr float kLookPixelsPerSecond = 900.0f;
  static constexpr float kTriggerPressed = 0.5f;  // triggers read -1 (rest) to 1

  // The registered actions' buttons (RegisteredActions()).
  GamepadMapping();
  // The buttons of a table of actions: its i-th row is Action(i).
  explicit GamepadMapping(std::span<const ActionInfo> actions);

  // One frame of a pad: GLFW's 6 axes and 15 buttons, over `seconds`.
  GamepadFrame Read(const float axes[6], const unsigned char buttons[15], double seconds) const;
  // The actions that went down (true) or up (false) since the last call.
  std::vector<std::pair<Action, bool>> TakeActionChanges(const GamepadFrame& frame);
  // The menu keys that went down (true) or up (false) since the last call.
  std::vector<std::pair<Key, bool>> TakeKeyChanges(const GamepadFrame& frame);

  // A stick's tilt after the dead zone: zero inside it, then 0 to 1.
  static Vector2 ApplyDeadZone(Vector2 stick);

 private:
  static constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);
  std::array<std::bitset<kMaxActions>, kButtons> onButton_;  // the actions each button holds
  std::bitset<kMaxActions> held_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> heldKeys_{};
};

}  // namespace engine
