/*
 * Keeps the table of which key triggers which action and saves the player's changes. Bind and Load
 * both change keys through Assign, which swaps instead of sharing, so a key never serves two
 * actions. Bind then writes the table to the store and tells the listeners; Load starts from the
 * defaults, applies the stored entries and tells the listeners without writing back. Only keys
 * that differ from their default are stored.
 */
#include "engine/ActionMap.hpp"

#include <variant>

#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

// An action has no field here: its number is the index of its row.
struct ActionRow {
  std::string_view name;
  Key key;
};

// In the order of the enumeration.
constexpr ActionRow kActions[] = {
    {"MoveForward", Key::W},     {"MoveBack", Key::S},    {"MoveLeft", Key::A},
    {"MoveRight", Key::D},       {"Run", Key::LeftShift}, {"Take", Key::E},
    {"Flashlight", Key::F},      {"Battery", Key::T},     {"WidenView", Key::Alpha1},
    {"NarrowView", Key::Alpha2}, {"Pause", Key::Escape},
};
// This checks the number of rows, not their order; a new action must take the same place in both
// lists.
static_assert(std::size(kActions) == kActionCount, "one row per action");

constexpr std::string_view kPrefix = "Binding.";

}  // namespace

// A value outside the table reads as "Unknown" rather than indexing past the end.
std::string_view ActionName(Action action) {
  const auto i = static_cast<std::size_t>(action);
  return i < kActionCount ? kActions[i].name : std::string_view("Unknown");
}

std::optional<Action> ActionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kActionCount; ++i)
    if (kActions[i].name == name) return static_cast<Action>(i);
  return std::nullopt;
}

Key DefaultKey(Action action) {
  const auto i = static_cast<std::size_t>(action);
  // Key::Count stands for no key, and Reserved refuses it as a binding.
  return i < kActionCount ? kActions[i].key : Key::Count;
}

// The name of the store entry, such as "Binding.Run". Renaming an action in the table would orphan
// the entries already saved.
std::string BindingKey(Action action) { return std::string(kPrefix) + std::string(ActionName(action)); }

// Starts on the defaults; stored bindings take effect only when Load is called.
ActionMap::ActionMap(KeyValueStore& store) : store_(store) {
  for (std::size_t i = 0; i < kActionCount; ++i) keys_[i] = kActions[i].key;
}

ActionMap& ActionMap::Current() { return Engine::Get().actions(); }

// Returns why a key may not be bound, or an empty text if it may. Each reason must end in a full
// stop, because Load cuts off the last character to continue the sentence.
std::string_view ActionMap::Reserved(Key key) {
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: return "The arrow keys always walk.";
    case Key::F11: return "F11 switches full screen.";
    case Key::F12: return "F12 takes screenshots.";
    case Key::Count: return "That is not a key.";
    default: return {};
  }
}

std::optional<Action> ActionMap::ActionOn(Key key) const {
  for (std::size_t i = 0; i < kActionCount; ++i)
    if (keys_[i] == key) return static_cast<Action>(i);
  return std::nullopt;
}

// Changes the table only; saving and notifying are left to the caller. With the defaults, putting
// Run on E moves Take to LeftShift, and the result is Swapped with Take and LeftShift as the other
// pair.
BindResult ActionMap::Assign(Action action, Key key) {
  BindResult result;
  if (Index(action) >= kActionCount || !Reserved(key).empty()) {
    result.outcome = BindResult::Outcome::Refused;
    return result;
  }
  const Key old = keys_[Index(action)];
  // Has to come before the search for a holder, which would otherwise find this very action.
  if (old == key) return result;
  result.outcome = BindResult::Outcome::Bound;
  // Searched before the new key is written, so a match is always another action.
  if (const auto holder = ActionOn(key)) {
    keys_[Index(*holder)] = old;
    result.outcome = BindResult::Outcome::Swapped;
    result.other = holder;
    result.otherKey = old;
  }
  keys_[Index(action)] = key;
  return result;
}

// Every action is written, not only the ones that moved, so the store always
// holds the table the player sees (a load may have swapped keys of its own).
void ActionMap::Write() {
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const auto action = static_cast<Action>(i);
    const std::string entry = BindingKey(action);
    // A key on its default has no entry, so any older one is removed.
    if (KeyOf(action) == DefaultKey(action))
      store_.DeleteKey(entry);
    else
      store_.SetString(entry, KeyName(KeyOf(action)));
  }
}

BindResult ActionMap::Bind(Action action, Key key) {
  const BindResult result = Assign(action, key);
  if (result.outcome == BindResult::Outcome::Refused || result.outcome == BindResult::Outcome::Unchanged)
    return result;
  // Saved before notifying, so a listener that reads the store finds the new binding.
  Write();
  listeners_.Notify();
  return result;
}

void ActionMap::ResetToDefaults() {
  // Asked before the loop overwrites the table. Entries are deleted even when nothing changed,
  // which also clears ones that Load had rejected.
  const bool changed = !IsDefault();
  for (std::size_t i = 0; i < kActionCount; ++i) {
    keys_[i] = kActions[i].key;
    store_.DeleteKey(BindingKey(static_cast<Action>(i)));
  }
  if (changed) listeners_.Notify();
}

bool ActionMap::IsDefault() const {
  for (std::size_t i = 0; i < kActionCount; ++i)
    if (keys_[i] != kActions[i].key) return false;
  return true;
}

// Entries are applied in the order of the actions, each by the rules of
// Bind, so even a hand-edited store that gives two actions one key ends with
// every key doing one thing.
void ActionMap::Load() {
  // An action without a usable entry stays on its default unless another entry swaps it away.
  for (std::size_t i = 0; i < kActionCount; ++i) keys_[i] = kActions[i].key;
  const auto& entries = store_.entries();
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const auto action = static_cast<Action>(i);
    const std::string entry = BindingKey(action);
    const auto found = entries.find(entry);
    if (found == entries.end()) continue;
    // Built now because an earlier entry may already have moved this action's key.
    const std::string keeps =
        "; " + std::string(ActionName(action)) + " stays on " + KeyName(KeyOf(action)) + ".";
    const std::string* name = std::get_if<std::string>(&found->second);
    if (name == nullptr) {
      Log::Warning(entry + " holds no key name" + keeps);
      continue;
    }
    const std::optional<Key> key = KeyFromName(*name);
    if (!key) {
      Log::Warning(entry + ": \"" + *name + "\" is not a key" + keeps);
      continue;
    }
    if (const std::string_view why = Reserved(*key); !why.empty()) {
      // Drops the full stop and joins the rest: "Binding.Run: F12 takes screenshots; Run stays on
      // LeftShift."
      Log::Warning(entry + ": " + std::string(why.substr(0, why.size() - 1)) + keeps);
      continue;
    }
    // If Run and Take are both stored as E, Run takes E and Take gets LeftShift; then Take claims
    // E and Run returns to LeftShift.
    Assign(action, *key);
  }
  listeners_.Notify();
}

}  // namespace engine
