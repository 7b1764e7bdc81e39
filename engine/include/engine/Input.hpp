// Input: the keyboard, pointer and gamepad as seen in the current frame.
//
// A key that goes down in a frame reads as down (GetKeyDown) in that frame only
// and as held (GetKey) until it goes up; GetKeyUp is true in the frame in which
// it goes up. The backend writes InputState; game code reads Input.
//
// Game code reads what the player does through actions (GetAction and its
// down and up forms, see ActionMap): an action is held while its bound key
// or a gamepad button mapped to it is held, goes down when the first of them
// goes down and up when the last one lets go.
#pragma once

#include <bitset>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The most actions a program may register (ActionMap.hpp): input keeps a
// gamepad bit per action.
inline constexpr std::size_t kMaxActions = 64;

// What the player does, as a handle: the place of a registered action in the
// order of registration (ActionMap.hpp says how actions are registered, and
// names the engine's own). Registration returns it, so game code resolves an
// action once and reads it each frame for the price of a bit test. The
// default handle names no action and reads as idle.
class Action {
 public:
  constexpr Action() = default;
  constexpr explicit Action(std::size_t index) : index_(index < kMaxActions ? index : kMaxActions) {}
  constexpr std::size_t index() const { return index_; }
  constexpr bool valid() const { return index_ < kMaxActions; }
  friend constexpr bool operator==(Action, Action) = default;

 private:
  std::size_t index_ = kMaxActions;
};

// A gamepad's buttons in the standard layout (named as on an Xbox pad), and
// its two triggers, which count as pressed past half their travel. An action
// is registered with the buttons that hold it.
enum class PadButton {
  A,
  B,
  X,
  Y,
  LeftBumper,
  RightBumper,
  Back,
  Start,
  Guide,
  LeftThumb,   // the left stick pressed in
  RightThumb,  // the right stick pressed in
  DpadUp,
  DpadRight,
  DpadDown,
  DpadLeft,
  LeftTrigger,
  RightTrigger,
  Count
};

// The pointer a widget was pressed by: the primary pointer (the mouse, a
// script's clicks, or the first finger down while no other was) or a touch,
// by its id.
inline constexpr int kPrimaryPointer = -1;

// A finger on a touch screen, known by the id the platform gave it.
struct Touch {
  int id = 0;
  Vector2 position{0.0f};  // screen pixels, origin top left
  bool down = false;       // it went down in this frame
  bool up = false;         // it was lifted in this frame; it is gone from the next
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
  void SetPointerPosition(const Vector2& position) {
    pointerPosition_ = position;
    pointerIsTouch_ = false;
  }
  // Touches, each by its own id, as many at once as the screen reports. The
  // first finger down while the pointer is free also drives the pointer (it
  // is the primary touch), so one finger does all a mouse does; the others
  // reach only the widgets they press (Canvas). A touch lifted in the frame
  // it went down still shows both; a backend that wants the press seen a
  // frame first lifts it in the next frame.
  void TouchDown(int id, const Vector2& position);
  void TouchMove(int id, const Vector2& position);
  void TouchUp(int id, const Vector2& position);
  // Lifts every touch at its place (the page lost them: a cancelled gesture).
  void CancelTouches();
  // A gamepad's movement stick: x right, y forward, length at most 1 (the
  // backend applies the dead zone). It holds until set again.
  void SetGamepadMove(const Vector2& stick) { gamepadMove_ = stick; }
  // The gamepad's look stick this frame, in screen pixels as a mouse would
  // move (x right, y down); cleared with the frame.
  void MoveGamepadLook(const Vector2& delta) { gamepadLook_ += delta; }
  // A gamepad button mapped to `action` went down (true) or up.
  void SetGamepadAction(Action action, bool held);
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
  // `action` through the key `bound` to it and the gamepad.
  bool GetAction(Action action, Key bound) const;
  bool GetActionDown(Action action, Key bound) const;
  bool GetActionUp(Action action, Key bound) const;
  bool anyGamepadActionDown() const { return padDown_.any(); }
  const Vector2& gamepadLook() const { return gamepadLook_; }
  const Vector2& mouseDelta() const { return mouseDelta_; }
  const Vector2& pointerPosition() const { return pointerPosition_; }
  const Vector2& gamepadMove() const { return gamepadMove_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerDownThisFrame() const { return pointerDown_; }
  bool pointerUpThisFrame() const { return pointerUp_; }
  const std::vector<Touch>& touches() const { return touches_; }
  // Whether a finger, not the mouse, last placed the pointer: then it hovers
  // over nothing once the finger is lifted.
  bool pointerIsTouch() const { return pointerIsTouch_; }
  const Touch* touch(int id) const;
  // The touch that drives the pointer, or kPrimaryPointer when none does.
  int primaryTouch() const { return primaryTouch_; }
  // Where `pointer` (kPrimaryPointer or a touch id) is while it is held.
  std::optional<Vector2> HeldPointer(int pointer) const;

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

  std::bitset<kKeys> held_, down_, up_;
  std::bitset<kMaxActions> padHeld_, padDown_, padUp_;
  Vector2 mouseDelta_{0.0f};
  Vector2 gamepadLook_{0.0f};
  Vector2 pointerPosition_{0.0f};
  Vector2 gamepadMove_{0.0f};
  bool pointerHeld_ = false;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  std::vector<Touch> touches_;
  int primaryTouch_ = kPrimaryPointer;
  bool pointerIsTouch_ = false;
  std::deque<std::string> guiClicks_;
};

struct Input {
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool anyKeyDown();
  // The player's actions through the current bindings and the gamepad; all
  // idle while the map is suspended (a key being rebound).
  static bool GetAction(Action action);
  static bool GetActionDown(Action action);
  static bool GetActionUp(Action action);
  // Mouse motion this frame in screen pixels: x right, y down (as the pointer).
  static Vector2 mouseDelta();
  // Pointer (mouse or touch) position in screen pixels, origin top left.
  static Vector2 pointerPosition();
  // A gamepad's movement stick: x right, y forward; zero without a gamepad.
  static Vector2 gamepadMove();
  // A gamepad's look stick this frame in screen pixels, as a mouse would
  // move (x right, y down); zero without a gamepad.
  static Vector2 gamepadLook();
  static bool pointerHeld();
  static bool pointerDownThisFrame();
  static bool pointerUpThisFrame();
  // Where `pointer` (kPrimaryPointer or a touch id) is while it is held.
  static std::optional<Vector2> HeldPointer(int pointer);
  // A finger, not the mouse, last placed the pointer (nothing hovers).
  static bool pointerIsTouch();
};

}  // namespace engine
