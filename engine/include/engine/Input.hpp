// Input: the keyboard and pointer as seen in the current frame.
//
// A key that goes down in a frame reads as down (GetKeyDown) in that frame only
// and as held (GetKey) until it goes up; GetKeyUp is true in the frame in which
// it goes up. The backend writes InputState; game code reads Input.
#pragma once

#include <bitset>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.hpp"

namespace engine {

enum class Key {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Escape,
  Space,
  Enter,
  Tab,
  LeftShift,
  LeftControl,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// Key names as scripts write them: "A".."Z", "0".."9", "Escape", "Space",
// "Enter", "Tab", "LeftShift", "LeftControl", "Up", "Down", "Left", "Right",
// "F1".."F12".
std::optional<Key> KeyFromName(std::string_view name);
std::string KeyName(Key key);

class InputState {
 public:
  void PressKey(Key key);
  void ReleaseKey(Key key);
  void MoveMouse(const Vector2& delta) { mouseDelta_ += delta; }
  void PointerDown(const Vector2& position);
  void PointerUp(const Vector2& position);
  void SetPointerPosition(const Vector2& position) { pointerPosition_ = position; }
  // A gamepad's movement stick: x right, y forward, length at most 1 (the
  // backend applies the dead zone). It holds until set again.
  void SetGamepadMove(const Vector2& stick) { gamepadMove_ = stick; }
  // Clears this frame's down and up flags and the mouse motion.
  void EndFrame();

  // Scripted presses of GUI buttons by their text, for the GUI layer: the
  // next button drawn with that text takes it.
  void QueueGuiClick(std::string text) { guiClicks_.push_back(std::move(text)); }
  // True (and the click is used up) when a click waits for this text.
  bool TakeGuiClick(std::string_view text);
  const std::deque<std::string>& pendingGuiClicks() const { return guiClicks_; }
  void ClearGuiClicks() { guiClicks_.clear(); }

  bool GetKey(Key key) const { return held_.test(Index(key)); }
  bool GetKeyDown(Key key) const { return down_.test(Index(key)); }
  bool GetKeyUp(Key key) const { return up_.test(Index(key)); }
  bool anyKeyDown() const { return down_.any(); }
  const Vector2& mouseDelta() const { return mouseDelta_; }
  const Vector2& pointerPosition() const { return pointerPosition_; }
  const Vector2& gamepadMove() const { return gamepadMove_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerDownThisFrame() const { return pointerDown_; }
  bool pointerUpThisFrame() const { return pointerUp_; }

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

  std::bitset<kKeys> held_, down_, up_;
  Vector2 mouseDelta_{0.0f};
  Vector2 pointerPosition_{0.0f};
  Vector2 gamepadMove_{0.0f};
  bool pointerHeld_ = false;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  std::deque<std::string> guiClicks_;
};

struct Input {
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool anyKeyDown();
  // Mouse motion this frame in screen pixels: x right, y down (as the pointer).
  static Vector2 mouseDelta();
  // Pointer (mouse or touch) position in screen pixels, origin top left.
  static Vector2 pointerPosition();
  // A gamepad's movement stick: x right, y forward; zero without a gamepad.
  static Vector2 gamepadMove();
  static bool pointerHeld();
  static bool pointerDownThisFrame();
  static bool pointerUpThisFrame();
};

}  // namespace engine
