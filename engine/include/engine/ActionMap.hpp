// ActionMap: what the player does, and the keyboard key that does it.
//
// Game code asks for actions (Input::GetAction(Action::Take)), never for the
// keys behind them, so a player can move any action to another key. Each
// action has one key; the arrow keys always walk as well, and a gamepad's
// buttons trigger actions directly (rebinding Take from E to G leaves the
// pad's A button taking).
//
// Bindings live in the engine's key-value store, one text entry per action
// moved off its default, named "Binding." and the action's name, holding the
// key's script name: {"Binding.Take": {"string": "G"}}. They are read when the
// engine starts; an entry that names no key, or a key that cannot be bound, is
// logged at warning level and the action keeps its default. Putting everything
// back to the defaults deletes the entries.
//
// No key does two things: binding a key that another action uses swaps the
// two (the other action takes the old key), as the player would expect from
// a settings screen, and the result says so. The arrow keys (walking), F11
// (full screen) and F12 (screenshots) are kept by the engine and refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Input.hpp"
#include "engine/ListenerList.hpp"

namespace engine {

class KeyValueStore;

// "MoveForward", "Take", ...: the action's name in the store and in tools.
std::string_view ActionName(Action action);
std::optional<Action> ActionFromName(std::string_view name);
// W, S, A, D, LeftShift, E, F, T, 1, 2 and Escape.
Key DefaultKey(Action action);
// The store entry of an action's binding: "Binding.Take".
std::string BindingKey(Action action);

// What one call of ActionMap::Bind did.
struct BindResult {
  enum class Outcome {
    Bound,      // the action moved to the key
    Swapped,    // and `other`, which had the key, took the action's old one
    Unchanged,  // the action already had the key
    Refused,    // the key is kept by the engine; nothing changed
  };
  Outcome outcome = Outcome::Unchanged;
  std::optional<Action> other;  // the action that now has `otherKey` (Swapped)
  Key otherKey = Key::Count;
};

class ActionMap {
 public:
  // Default bindings, read from and written to `store`.
  explicit ActionMap(KeyValueStore& store);

  // The current engine's map.
  static ActionMap& Current();

  // The defaults, then the store's entries.
  void Load();

  Key KeyOf(Action action) const { return keys_[Index(action)]; }
  // The action bound to `key`, if any.
  std::optional<Action> ActionOn(Key key) const;

  // Why `key` cannot carry an action ("F12 takes screenshots."), or empty when it can.
  static std::string_view Reserved(Key key);

  // Moves `action` to `key` (see the header's notes on swaps and refusals) and
  // writes the store; listeners hear every change.
  BindResult Bind(Action action, Key key);
  // Every action back on its default key; the store's entries are deleted.
  void ResetToDefaults();
  bool IsDefault() const;

  // Heard after every change of a binding; the id removes it.
  ListenerId AddListener(std::function<void()> listener) { return listeners_.Add(std::move(listener)); }
  void RemoveListener(ListenerId id) { listeners_.Remove(id); }

  // Until the end of frame `lastFrame` every action reads as idle, so a key
  // pressed to rebind does not also do what it is bound to. A rebinding
  // screen asks for this frame and the next in each of its updates: it lapses
  // on its own, so a screen closed mid-capture never leaves the game deaf.
  void SuspendThrough(std::uint64_t lastFrame) { suspendedThrough_ = lastFrame; }
  bool SuspendedAt(std::uint64_t frame) const { return suspendedThrough_ && frame <= *suspendedThrough_; }

 private:
  static std::size_t Index(Action action) { return static_cast<std::size_t>(action); }
  // Binds without writing the store; the same rules as Bind.
  BindResult Assign(Action action, Key key);
  void Write();

  KeyValueStore& store_;
  std::array<Key, kActionCount> keys_{};
  ListenerList<> listeners_;
  std::optional<std::uint64_t> suspendedThrough_;
};

}  // namespace engine
