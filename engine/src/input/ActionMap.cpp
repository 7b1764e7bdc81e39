#include "engine/ActionMap.hpp"

#include <cstdio>
#include <cstdlib>
#include <variant>

#include "engine/Engine.hpp"
#include "engine/KeyValueStore.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

constexpr std::string_view kPrefix = "Binding.";

struct Registry {
  std::vector<ActionInfo> actions;
  std::string file;     // the one file, besides this one, that registers actions
  bool closed = false;  // an engine runs: its map was sized by the actions so far
};

// The engine's own actions come first whatever order the program's static
// initialisers run in: they are in the registry before anyone can register.
Registry& TheRegistry() {
  static Registry registry = [] {
    Registry r;
    r.actions = {
        {"MoveForward", Key::W, "Walk forward", {}},
        {"MoveBack", Key::S, "Walk back", {}},
        {"MoveLeft", Key::A, "Walk left", {}},
        {"MoveRight", Key::D, "Walk right", {}},
        {"Run", Key::LeftShift, "Run", {PadButton::LeftThumb, PadButton::LeftTrigger}},
    };
    return r;
  }();
  return registry;
}

// Registration runs during static initialisation: there is no one to throw to.
struct Place {
  const char* file;
  int line;
};

[[noreturn]] void RefuseRegistration(const ActionInfo& info, Place where, const std::string& why) {
  std::fprintf(stderr, "Action \"%s\" (%s:%d) cannot be registered: %s\n", info.name.c_str(), where.file,
               where.line, why.c_str());
  std::abort();
}

const ActionInfo* Find(Action action) {
  const auto all = RegisteredActions();
  return action.index() < all.size() ? &all[action.index()] : nullptr;
}

}  // namespace

Action RegisterAction(ActionInfo info, const char* file, int line) {
  const Place where{file ? file : "?", line};
  Registry& registry = TheRegistry();
  if (info.name.empty()) RefuseRegistration(info, where, "it has no name.");
  for (const ActionInfo& other : registry.actions) {
    if (other.name == info.name) RefuseRegistration(info, where, "the name is taken.");
    if (other.key == info.key)
      RefuseRegistration(info, where, KeyName(info.key) + " is the default key of " + other.name + ".");
  }
  if (const std::string_view why = ActionMap::Reserved(info.key); !why.empty())
    RefuseRegistration(info, where, std::string(why));
  for (PadButton button : info.pad)
    if (button >= PadButton::Count) RefuseRegistration(info, where, "a pad button is not a button.");
  if (registry.actions.size() >= kMaxActions)
    RefuseRegistration(info, where, "there are " + std::to_string(kMaxActions) + " already.");
  if (!registry.file.empty() && registry.file != where.file)
    RefuseRegistration(info, where,
                       "the program's actions are registered in " + registry.file +
                           "; keep them in one file, so that their order is not the linker's.");
  if (registry.closed)
    RefuseRegistration(info, where, "an engine has started; register from a static initialiser.");
  registry.file = where.file;
  registry.actions.push_back(std::move(info));
  return Action(registry.actions.size() - 1);
}

std::span<const ActionInfo> RegisteredActions() { return TheRegistry().actions; }

std::string_view ActionName(Action action) {
  const ActionInfo* info = Find(action);
  return info ? std::string_view(info->name) : std::string_view("Unknown");
}

std::optional<Action> ActionFromName(std::string_view name) {
  const auto all = RegisteredActions();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].name == name) return Action(i);
  return std::nullopt;
}

Key DefaultKey(Action action) {
  const ActionInfo* info = Find(action);
  return info ? info->key : Key::Count;
}

std::string_view ActionCaption(Action action) {
  const ActionInfo* info = Find(action);
  return info ? std::string_view(info->caption) : std::string_view();
}

// The name of the store entry, such as "Binding.Run". Renaming an action in the table would orphan
// the entries already saved.
std::string BindingKey(Action action) { return std::string(kPrefix) + std::string(ActionName(action)); }

ActionMap::ActionMap(KeyValueStore& store) : store_(store) {
  TheRegistry().closed = true;
  for (const ActionInfo& info : RegisteredActions()) keys_.push_back(info.key);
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
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return Action(i);
  return std::nullopt;
}

BindResult ActionMap::Assign(Action action, Key key) {
  BindResult result;
  if (!Has(action) || !Reserved(key).empty()) {
    result.outcome = BindResult::Outcome::Refused;
    return result;
  }
  const Key old = keys_[action.index()];
  if (old == key) return result;
  result.outcome = BindResult::Outcome::Bound;
  if (const auto holder = ActionOn(key)) {
    keys_[holder->index()] = old;
    result.outcome = BindResult::Outcome::Swapped;
    result.other = holder;
    result.otherKey = old;
  }
  keys_[action.index()] = key;
  return result;
}

// Every action is written, not only the ones that moved, so the store always
// holds the table the player sees (a load may have swapped keys of its own).
void ActionMap::Write() {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Action action(i);
    const std::string entry = BindingKey(action);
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
  const bool changed = !IsDefault();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    keys_[i] = DefaultKey(Action(i));
    store_.DeleteKey(BindingKey(Action(i)));
  }
  if (changed) listeners_.Notify();
}

bool ActionMap::IsDefault() const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] != DefaultKey(Action(i))) return false;
  return true;
}

// Entries are applied in the order of the actions, each by the rules of
// Bind, so even a hand-edited store that gives two actions one key ends with
// every key doing one thing. An entry no registered action owns is left in
// the store as it is: it may be another build's.
void ActionMap::Load() {
  for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i] = DefaultKey(Action(i));
  const auto& entries = store_.entries();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Action action(i);
    const std::string entry = BindingKey(action);
    const auto found = entries.find(entry);
    if (found == entries.end()) continue;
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
      Log::Warning(entry + ": " + std::string(why.substr(0, why.size() - 1)) + keeps);
      continue;
    }
    Assign(action, *key);
  }
  listeners_.Notify();
}

}  // namespace engine
