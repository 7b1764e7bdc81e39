// GamepadMapping: a gamepad's state, in GLFW's standard layout, turned into
// the game's input: the left stick as movement, the right stick as look
// motion, buttons as the player's actions. The buttons trigger actions, not
// keys, so rebinding a key leaves the pad as it is.
//
//   A  Take, and Enter (press the focused control in a menu)
//   X  Flashlight         Y  Battery
//   right bumper  WidenView                    left bumper  NarrowView
//   left stick press or left trigger  Run
//   Start  Pause          B  Escape (back out of a menu; pauses in a match while Pause is on Escape)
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
#include <utility>
#include <vector>

#include "engine/ActionMap.hpp"
#include "engine/Input.hpp"
#include "engine/Math.hpp"

namespace engine {

struct GamepadFrame {
  Vector2 move{0.0f};  // x right, y forward, length at most 1
  Vector2 look{0.0f};  // screen pixels this frame, as a mouse would move: x right, y down
  std::array<bool, kActionCount> actions{};                       // actions the pad's buttons hold
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};  // menu keys the pad holds
};

class GamepadMapping {
 public:
  static constexpr float kDeadZone = 0.2f;
  // Full tilt turns the view as fast as this many mouse pixels a second.
  static constexpr float kLookPixelsPerSecond = 900.0f;
  static constexpr float kTriggerPressed = 0.5f;  // triggers read -1 (rest) to 1

  // One frame of a pad: GLFW's 6 axes and 15 buttons, over `seconds`.
  GamepadFrame Read(const float axes[6], const unsigned char buttons[15], double seconds) const;
  // The actions that went down (true) or up (false) since the last call.
  std::vector<std::pair<Action, bool>> TakeActionChanges(const GamepadFrame& frame);
  // The menu keys that went down (true) or up (false) since the last call.
  std::vector<std::pair<Key, bool>> TakeKeyChanges(const GamepadFrame& frame);

  // A stick's tilt after the dead zone: zero inside it, then 0 to 1.
  static Vector2 ApplyDeadZone(Vector2 stick);

 private:
  std::array<bool, kActionCount> held_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> heldKeys_{};
};

}  // namespace engine
