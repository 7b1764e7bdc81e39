// GamepadMapping: a gamepad's state, in GLFW's standard layout, turned into
// the game's input: the left stick as movement, the right stick as look
// motion, buttons as the keys a keyboard player presses.
//
//   A  E (take) and Enter (press the focused control in a menu)
//   X  F (flashlight)     Y  T (battery)
//   right bumper  1 (widen the view)           left bumper  2 (narrow it)
//   left stick press or left trigger  LeftShift (run)
//   Start  Escape (pause)    B  Escape (back out of a menu; pauses in a match)
//   d-pad  the arrows (move the menu focus, step a slider; walk in a match)
//
// Sticks have a radial dead zone; outside it the tilt is rescaled to start
// from 0, so a stick barely past the dead zone moves slowly rather than
// jumping to a fifth of full speed. Look motion grows with the square of the
// tilt, for fine aiming near the centre.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Math.hpp"

namespace engine {

struct GamepadFrame {
  Vector2 move{0.0f};  // x right, y forward, length at most 1
  Vector2 look{0.0f};  // screen pixels this frame, as a mouse would move: x right, y down
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};  // keys the pad holds
};

class GamepadMapping {
 public:
  static constexpr float kDeadZone = 0.2f;
  // Full tilt turns the view as fast as this many mouse pixels a second.
  static constexpr float kLookPixelsPerSecond = 900.0f;
  static constexpr float kTriggerPressed = 0.5f;  // triggers read -1 (rest) to 1

  // One frame of a pad: GLFW's 6 axes and 15 buttons, over `seconds`.
  GamepadFrame Read(const float axes[6], const unsigned char buttons[15], double seconds) const;
  // The keys that went down (true) or up (false) since the last call.
  std::vector<std::pair<Key, bool>> TakeKeyChanges(const GamepadFrame& frame);

  // A stick's tilt after the dead zone: zero inside it, then 0 to 1.
  static Vector2 ApplyDeadZone(Vector2 stick);

 private:
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace engine
