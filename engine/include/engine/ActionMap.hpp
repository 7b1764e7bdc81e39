// ActionMap: what the player does, and the keyboard key that does it.
//
// The engine knows no game's verbs: actions are registered by name, each
// with its default key, its caption in the controls list and the gamepad
// buttons that hold it. The engine registers the ones its own components
// read (walking and running, for FirstPersonInput: actions::MoveForward ...
// actions::Run); a game registers its own from one file of static
// initialisers, as components are registered, and keeps the handles:
//
//   const engine::Action Jump = engine::RegisterAction(
//       {.name = "Jump", .key = engine::Key::Space, .caption = "Jump", .pad = {engine::PadButton::A}});
//   ...
//   if (engine::Input::GetActionDown(Jump)) ...
//
// Actions keep the order they were registered in: the engine's first, then
// the game's, in the order of its file. That order is the controls list's
// and the order saved bindings load in, so it must not be left to the
// linker: a program registers its actions from one file besides the
// engine's, and a second file, a name registered twice, a default key that is
// taken or kept, or a registration once an engine runs stops the program at
// start with a message naming the action.
//
// Game code asks for actions (Input::GetAction(Jump)), never for the keys
// behind them, so a player can move any action to another key. Each action
// has one key; the arrow keys always walk as well, and a gamepad's buttons
// trigger actions directly (rebinding an action leaves its pad buttons as
// they are).
//
// Bindings live in the engine's key-value store, one text entry per action
// moved off its default, named "Binding." and the action's name, holding the
// key's script name: {"Binding.Jump": {"string": "G"}}. They are read when the
// engine starts; an entry that names no key, or a key that cannot be bound, is
// logged at warning level and the action keeps its default. Putting everything
// back to the defaults deletes the entries.
//
// No key does two things: binding a key that another action uses swaps the
// two (the other action takes the old key), as the player would expect from
// a settings screen, and the result says so. The arrow keys (walking), F11
// (full screen) and F12 (screenshots) are kept by the engine and refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.hpp"
#include "engine/ListenerList.hpp"

namespace engine {

class KeyValueStore;

// One action as it is registered.
struct ActionInfo {
  std::string name;            // "Jump": its store entry is "Binding.Jump"; scene data and tools name it so
  Key key = Key::Count;        // its default key
  std::string caption;         // English, for the controls list; translated by the caption tables
  std::vector<PadButton> pad;  // the gamepad buttons that hold it, whatever its key
};

// Registers an action for every engine of the program and returns its
// handle; call it from a static initialiser (see the header's notes on the
// one file and on what stops the program). The file and line are the
// caller's, for that check and its message (the builtins std::source_location
// is made of: the browser build's library has no <source_location>).
Action RegisterAction(ActionInfo info, const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Every registered action, in order: the i-th is Action(i).
std::span<const ActionInfo> RegisteredActions();

// The engine's own actions, first in every program, in this order.
namespace actions {
inline constexpr Action MoveForward{0};  // W
inline constexpr Action MoveBack{1};     // S
inline constexpr Action MoveLeft{2};     // A
inline constexpr Action MoveRight{3};    // D
inline constexpr Action Run{4};          // LeftShift; the left stick pressed in, or the left trigger
}  // namespace actions

// "MoveForward", "Run", ...: the action's name in the store and in tools
// ("Unknown" for a handle that names no action).
std::string_view ActionName(Action action);
std::optional<Action> ActionFromName(std::string_view name);
// The key it is registered with (Key::Count for no action).
Key DefaultKey(Action action);
// Its English caption in the controls list (empty for no action).
std::string_view ActionCaption(Action action);
// The store entry of an action's binding: "Binding.Run".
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
  // The registered actions on their default keys, read from and written to
  // `store`. The first map closes the registration.
  explicit ActionMap(KeyValueStore& store);

  // The current engine's map.
  static ActionMap& Current();

  // The defaults, then the store's entries.
  void Load();

  // How many actions there are: Action(0) to Action(size() - 1).
  std::size_t size() const { return keys_.size(); }
  Key KeyOf(Action action) const { return Has(action) ? keys_[action.index()] : Key::Count; }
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
  bool Has(Action action) const { return action.index() < keys_.size(); }
  // Binds without writing the store; the same rules as Bind.
  BindResult Assign(Action action, Key key);
  void Write();

  KeyValueStore& store_;
  std::vector<Key> keys_;
  ListenerList<> listeners_;
  std::optional<std::uint64_t> suspendedThrough_;
};

}  // namespace engine
