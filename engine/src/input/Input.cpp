/*
 * Turns key, pointer, touch and gamepad events into state that can be asked for during a frame:
 * what is held, what went down and what went up. Events set the flags, queries read them, and
 * EndFrame clears those that last one frame, so it must run after the frame's readers and before
 * the next events. One touch at a time also drives the pointer, so code written for a mouse works
 * with a finger. The static Input functions forward to the engine's InputState; those for actions
 * first get the bound key from the ActionMap.
 */
#include "engine/Input.hpp"

#include <array>
#include <string>

#include "engine/ActionMap.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"

namespace engine {
namespace {

// Relies on the enumerators of Key standing in unbroken runs: A to Z, the ten digits, Escape to
// Right in the order of named, and F1 to F12. LeftShift, for example, must be Key::Escape + 4. A
// key inserted inside a run would shift the names after it, and one outside them gets an empty
// name.
std::array<std::string, static_cast<std::size_t>(Key::Count)> MakeNames() {
  std::array<std::string, static_cast<std::size_t>(Key::Count)> names;
  for (int i = 0; i < 26; ++i)
    names[static_cast<std::size_t>(Key::A) + i] = std::string(1, static_cast<char>('A' + i));
  for (int i = 0; i < 10; ++i)
    names[static_cast<std::size_t>(Key::Alpha0) + i] = std::string(1, static_cast<char>('0' + i));
  const char* named[] = {"Escape",      "Space", "Enter", "Tab",  "LeftShift",
                         "LeftControl", "Up",    "Down",  "Left", "Right"};
  for (std::size_t i = 0; i < std::size(named); ++i)
    names[static_cast<std::size_t>(Key::Escape) + i] = named[i];
  for (int i = 0; i < 12; ++i) names[static_cast<std::size_t>(Key::F1) + i] = "F" + std::to_string(i + 1);
  return names;
}

const std::array<std::string, static_cast<std::size_t>(Key::Count)>& Names() {
  // Built on first use, so names are ready even during static initialisation, when RegisterAction
  // may need one for its message.
  static const auto names = MakeNames();
  return names;
}

}  // namespace

// The match is exact, case included: "W" is a key and "w" is not.
std::optional<Key> KeyFromName(std::string_view name) {
  const auto& names = Names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

std::string KeyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < Names().size() ? Names()[i] : "Unknown";
}

// down_ is set only if the key was not held, so a repeated press event is no new press. A tap that
// starts and ends within one frame leaves the key unheld but with both down_ and up_ set, so it is
// not lost.
void InputState::PressKey(Key key) {
  if (key == Key::Count) return;
  if (!held_.test(Index(key))) down_.set(Index(key));
  held_.set(Index(key));
}

void InputState::ReleaseKey(Key key) {
  if (key == Key::Count) return;
  if (held_.test(Index(key))) up_.set(Index(key));
  held_.reset(Index(key));
}

void InputState::PointerDown(const Vector2& position) {
  pointerPosition_ = position;
  pointerIsTouch_ = false;
  if (!pointerHeld_) pointerDown_ = true;
  pointerHeld_ = true;
}

void InputState::PointerUp(const Vector2& position) {
  pointerPosition_ = position;
  pointerIsTouch_ = false;
  if (pointerHeld_) pointerUp_ = true;
  pointerHeld_ = false;
}

void InputState::TouchDown(int id, const Vector2& position) {
  // A second down for an id that is still touching counts as a move. A lifted touch may still be
  // listed until EndFrame, so an id reused in the same frame gets a new entry.
  for (Touch& t : touches_)
    if (t.id == id && !t.up) return TouchMove(id, position);
  touches_.push_back({id, position, true, false});
  // Only a touch that finds the pointer free becomes the primary one; a held mouse button or an
  // earlier primary touch keeps later fingers from taking it over.
  if (primaryTouch_ == kPrimaryPointer && !pointerHeld_) {
    primaryTouch_ = id;
    PointerDown(position);
    // Has to follow PointerDown, which marks the pointer as not being a touch. TouchUp does the
    // same after PointerUp.
    pointerIsTouch_ = true;
  }
}

void InputState::TouchMove(int id, const Vector2& position) {
  for (Touch& t : touches_) {
    if (t.id != id || t.up) continue;
    t.position = position;
    if (id == primaryTouch_) pointerPosition_ = position;
    return;
  }
}

void InputState::TouchUp(int id, const Vector2& position) {
  for (Touch& t : touches_) {
    if (t.id != id || t.up) continue;
    t.position = position;
    // The entry stays in the list, marked as lifted, so that the rest of the frame can still see
    // the touch end; EndFrame removes it.
    t.up = true;
    if (id == primaryTouch_) {
      PointerUp(position);
      pointerIsTouch_ = true;
    }
    return;
  }
}

// Lifts every touch where it was last seen. Going through TouchUp also releases the pointer if the
// primary touch was among them.
void InputState::CancelTouches() {
  for (const Touch& t : std::vector<Touch>(touches_))
    if (!t.up) TouchUp(t.id, t.position);
}

const Touch* InputState::touch(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

// The primary pointer may be a mouse or a finger, while other ids name touches. One lifted in this
// frame is still listed but no longer held, so it gives nothing, like an unknown id.
std::optional<Vector2> InputState::HeldPointer(int pointer) const {
  if (pointer == kPrimaryPointer)
    return pointerHeld_ ? std::optional<Vector2>(pointerPosition_) : std::nullopt;
  const Touch* t = touch(pointer);
  if (t == nullptr || t->up) return std::nullopt;
  return t->position;
}

void InputState::SetGamepadAction(Action action, bool held) {
  const std::size_t i = action.index();
  // Repeating the current state does nothing, so padDown_ and padUp_ record changes only. The
  // action is checked for validity before its index is used on the bitset.
  if (!action.valid() || padHeld_.test(i) == held) return;
  (held ? padDown_ : padUp_).set(i);
  padHeld_.set(i, held);
}

// An action is one thing however many sources hold it: it goes down when
// the first source does (none held it before this frame) and up when the
// last one lets go. A source held before this frame is held now and did not
// go down now, or went up now without having gone down in it.
bool InputState::GetAction(Action action, Key bound) const {
  return (bound != Key::Count && GetKey(bound)) || (action.valid() && padHeld_.test(action.index()));
}

bool InputState::GetActionDown(Action action, Key bound) const {
  if (!action.valid()) return false;
  const std::size_t a = action.index();
  const bool key = bound != Key::Count;
  const bool keyDown = key && GetKeyDown(bound);
  // With the key held since an earlier frame and the pad pressed now, keyBefore is true and the
  // action does not go down again. A key released and pressed again within one frame is held with
  // keyDown set, so keyBefore is false and it counts as a new press.
  const bool keyBefore = key && (GetKey(bound) ? !keyDown : (GetKeyUp(bound) && !keyDown));
  const bool padBefore = padHeld_.test(a) ? !padDown_.test(a) : padUp_.test(a);
  return (keyDown || padDown_.test(a)) && !keyBefore && !padBefore;
}

bool InputState::GetActionUp(Action action, Key bound) const {
  if (!action.valid()) return false;
  const std::size_t a = action.index();
  const bool keyUp = bound != Key::Count && GetKeyUp(bound);
  // Letting go of the key while the pad still holds the action is no release. After a tap within
  // one frame, GetActionDown and GetActionUp are both true.
  return (keyUp || padUp_.test(a)) && !GetAction(action, bound);
}

// Held keys, pad actions and the pointer's position carry over to the next frame; only changes and
// movement are cleared.
void InputState::EndFrame() {
  down_.reset();
  up_.reset();
  padDown_.reset();
  padUp_.reset();
  mouseDelta_ = Vector2(0.0f);
  gamepadLook_ = Vector2(0.0f);
  pointerDown_ = false;
  pointerUp_ = false;
  // Lifted touches go; the pointer a lifted primary touch drove stays where
  // the finger left it, as a mouse would.
  std::erase_if(touches_, [this](const Touch& t) {
    // The primary role is given back only here, so no other finger can take over the pointer in
    // the frame in which the primary one lifts.
    if (t.up && t.id == primaryTouch_) primaryTouch_ = kPrimaryPointer;
    return t.up;
  });
  for (Touch& t : touches_) t.down = false;
}

// Removes one matching entry per call, so a click queued once answers one button, and the same
// text queued twice answers two calls.
bool InputState::TakeGuiClick(std::string_view text) {
  for (auto it = guiClicks_.begin(); it != guiClicks_.end(); ++it) {
    if (*it == text) {
      guiClicks_.erase(it);
      return true;
    }
  }
  return false;
}

bool Input::GetKey(Key key) { return Engine::Get().input().GetKey(key); }
bool Input::GetKeyDown(Key key) { return Engine::Get().input().GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return Engine::Get().input().GetKeyUp(key); }
bool Input::anyKeyDown() { return Engine::Get().input().anyKeyDown(); }
namespace {
// The bound key of `action`, or none while the map is suspended.
std::optional<Key> Live(Action action) {
  Engine& engine = Engine::Get();
  const ActionMap& map = engine.actions();
  // Returning no key differs from returning Key::Count: without a key the callers below answer
  // false for the pad as well, whereas Key::Count would only rule out the keyboard.
  if (map.SuspendedAt(engine.clock().frameCount())) return std::nullopt;
  return map.KeyOf(action);
}
}  // namespace

bool Input::GetAction(Action action) {
  const auto key = Live(action);
  return key && Engine::Get().input().GetAction(action, *key);
}
bool Input::GetActionDown(Action action) {
  const auto key = Live(action);
  return key && Engine::Get().input().GetActionDown(action, *key);
}
bool Input::GetActionUp(Action action) {
  const auto key = Live(action);
  return key && Engine::Get().input().GetActionUp(action, *key);
}
Vector2 Input::gamepadLook() { return Engine::Get().input().gamepadLook(); }
Vector2 Input::mouseDelta() { return Engine::Get().input().mouseDelta(); }
Vector2 Input::pointerPosition() { return Engine::Get().input().pointerPosition(); }
Vector2 Input::gamepadMove() { return Engine::Get().input().gamepadMove(); }
bool Input::pointerHeld() { return Engine::Get().input().pointerHeld(); }
bool Input::pointerDownThisFrame() { return Engine::Get().input().pointerDownThisFrame(); }
bool Input::pointerUpThisFrame() { return Engine::Get().input().pointerUpThisFrame(); }
std::optional<Vector2> Input::HeldPointer(int pointer) { return Engine::Get().input().HeldPointer(pointer); }
bool Input::pointerIsTouch() { return Engine::Get().input().pointerIsTouch(); }

}  // namespace engine
