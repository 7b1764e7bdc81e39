// The player's key bindings: binding with swaps and refusals, the stored
// form across a restart, hand-edited stores, and how an action reads from
// its key and the gamepad together. The actions are the engine's walking and
// the second game's verbs (SecondGame.hpp).
#include "engine/ActionMap.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SecondGame.hpp"
#include "common/EngineFixture.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"

namespace {

using engine::Action;
using engine::ActionMap;
using second_game::Lamp;
using second_game::Map;
using second_game::Menu;
using second_game::Open;
using second_game::Zoom;
namespace actions = engine::actions;
using engine::BindResult;
using engine::Key;
using Outcome = engine::BindResult::Outcome;
using testing_support::EngineTest;
using testing_support::LogCapture;
using testing_support::TempDir;

// No key does two things.
void ExpectOneActionPerKey(const ActionMap& map) {
  // A set refuses a second copy, so insert reports false for the later of two actions that share a
  // key.
  std::set<Key> keys;
  for (std::size_t i = 0; i < map.size(); ++i)
    EXPECT_TRUE(keys.insert(map.KeyOf(Action(i))).second)
        << engine::KeyName(map.KeyOf(Action(i))) << " is bound twice";
}

// The store's binding entries as "Binding.Open=G" lines, in key order.
std::vector<std::string> Stored(const engine::KeyValueStore& store) {
  std::vector<std::string> out;
  for (const auto& [key, value] : store.entries()) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; other stored values are skipped.
    if (key.rfind("Binding.", 0) != 0) continue;
    // Gives null when the value is of another type, so a number shows up marked in the list
    // instead of throwing.
    const std::string* text = std::get_if<std::string>(&value);
    out.push_back(key + "=" + (text ? *text : "(not a text)"));
  }
  return out;
}

class ActionMapTest : public EngineTest {
 protected:
  ActionMap& map() { return engine_.actions(); }
};

TEST_F(ActionMapTest, BindingMovesAnActionAndSwapsWithTheActionThatHadTheKey) {
  struct Case {
    const char* name;
    Action action;
    Key key;
    Outcome outcome;
    // Also compared when empty: a result that names another action without a swap fails.
    std::optional<Action> other;  // the action that took the old key, on a swap
    std::vector<std::string> stored;
  };
  // Each case starts from the defaults, and only bindings that differ from them are expected in
  // the store. Open starts on E and the lamp on F, so putting Open on F sends the lamp to E and
  // stores both. Moving to a free key stores one entry, and a refused or unchanged binding stores
  // none.
  const Case cases[] = {
      {"a free key", Open, Key::G, Outcome::Bound, std::nullopt, {"Binding.Open=G"}},
      {"the lamp's key swaps", Open, Key::F, Outcome::Swapped, Lamp, {"Binding.Lamp=E", "Binding.Open=F"}},
      {"the menu off Escape", Menu, Key::P, Outcome::Bound, std::nullopt, {"Binding.Menu=P"}},
      {"walking onto the zoom",
       actions::MoveForward,
       Key::Alpha1,
       Outcome::Swapped,
       Zoom,
       {"Binding.MoveForward=1", "Binding.Zoom=W"}},
      {"run on Space", actions::Run, Key::Space, Outcome::Bound, std::nullopt, {"Binding.Run=Space"}},
      {"its own key", Open, Key::E, Outcome::Unchanged, std::nullopt, {}},
      {"an arrow walks already", Open, Key::Up, Outcome::Refused, std::nullopt, {}},
      {"F11 is full screen", Map, Key::F11, Outcome::Refused, std::nullopt, {}},
      {"F12 is screenshots", Menu, Key::F12, Outcome::Refused, std::nullopt, {}},
      {"no action", Action(), Key::G, Outcome::Refused, std::nullopt, {}},
  };
  int heard = 0;
  // Added once for all cases, so the count has to be cleared for each.
  map().AddListener([&] { ++heard; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map().ResetToDefaults();
    // Cleared after the reset, so that a notice sent by the reset itself is not counted against
    // Bind.
    heard = 0;
    // Read before binding, because on a swap this is the key the other action must end up with.
    const Key old = map().KeyOf(c.action);
    const BindResult result = map().Bind(c.action, c.key);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.other, c.other);
    // Unchanged and Refused must leave everything alone: the key, the store, the listeners and the
    // default state.
    const bool changed = c.outcome == Outcome::Bound || c.outcome == Outcome::Swapped;
    EXPECT_EQ(map().KeyOf(c.action), changed ? c.key : old);
    if (c.other) {
      EXPECT_EQ(map().KeyOf(*c.other), old);
      EXPECT_EQ(result.otherKey, old);
    }
    // A swap moves two actions but is still a single change to listeners.
    EXPECT_EQ(heard, changed ? 1 : 0);
    EXPECT_EQ(Stored(engine_.store()), c.stored);
    ExpectOneActionPerKey(map());
    EXPECT_EQ(map().IsDefault(), !changed);
  }
  // Returns the reason a key is kept back, so an empty text means that the key may be bound.
  EXPECT_FALSE(ActionMap::Reserved(Key::F12).empty());
  EXPECT_TRUE(ActionMap::Reserved(Key::G).empty());
}

TEST(ActionMapRestart, BindingsSurviveARestartAndResetPutsTheDefaultsBack) {
  TempDir data;
  engine::EngineOptions options;
  options.dataDir = data.path;
  {
    // The inner scope ends this engine before the file is read, since shutting down is what saves
    // the store.
    engine::Engine first(options);
    first.actions().Bind(Open, Key::G);
    first.actions().Bind(Lamp, Key::G);  // swaps: Open takes the lamp's F
    first.actions().Bind(Menu, Key::P);
  }
  std::ifstream file(data.path / "prefs.json");
  std::stringstream text;
  text << file.rdbuf();
  // Checks the form on disk as well as the round trip, because a later build has to read the same
  // file.
  EXPECT_NE(text.str().find(R"("Binding.Lamp": {"string": "G"})"), std::string::npos) << text.str();
  {
    engine::Engine second(options);
    EXPECT_EQ(second.actions().KeyOf(Lamp), Key::G);
    EXPECT_EQ(second.actions().KeyOf(Open), Key::F);
    EXPECT_EQ(second.actions().KeyOf(Menu), Key::P);
    EXPECT_EQ(second.actions().KeyOf(Map), Key::M) << "untouched";
    // Resetting removes the entries instead of storing the defaults, so the store ends up with no
    // bindings at all.
    second.actions().ResetToDefaults();
    EXPECT_TRUE(Stored(second.store()).empty());
  }
  // Started on the same folder after the second engine has gone, so it shows that the reset was
  // saved too.
  engine::Engine third(options);
  EXPECT_TRUE(third.actions().IsDefault());
  for (std::size_t i = 0; i < third.actions().size(); ++i)
    EXPECT_EQ(third.actions().KeyOf(Action(i)), engine::DefaultKey(Action(i)));
}

// A store edited by hand, or written by a build with other keys.
TEST_F(ActionMapTest, AStoreEntryThatNamesNoUsableKeyKeepsTheDefaultAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(engine::KeyValueStore&)> write;
    Key open;             // where Open ends up
    Key lamp;             // and the lamp
    const char* warning;  // part of the warning, or null for none
  };
  const Case cases[] = {
      {"not a key", [](auto& s) { s.SetString("Binding.Open", "Banana"); }, Key::E, Key::F,
       R"(Binding.Open: "Banana" is not a key; Open stays on E.)"},
      {"not a text", [](auto& s) { s.SetInt("Binding.Open", 7); }, Key::E, Key::F,
       "Binding.Open holds no key name; Open stays on E."},
      {"a kept key", [](auto& s) { s.SetString("Binding.Open", "F12"); }, Key::E, Key::F,
       "Binding.Open: F12 takes screenshots; Open stays on E."},
      {"two actions on one key",
       [](auto& s) {
         // Both entries ask for G. The outcome is as if Open took G first and the lamp then
         // swapped for it: the lamp gets G and Open gets F, the key the lamp gave up. Neither
         // action is left without a key, and no warning is expected.
         s.SetString("Binding.Open", "G");
         s.SetString("Binding.Lamp", "G");
       },
       Key::F, Key::G, nullptr},
      {"an action this build lacks", [](auto& s) { s.SetString("Binding.Jump", "Space"); }, Key::E, Key::F,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's entries, so each case loads only what it writes itself.
    engine_.store().DeleteAll();
    c.write(engine_.store());
    // Starts capturing after the store is written, so only warnings from Load are counted.
    LogCapture log;
    // Load must start again from the defaults, not from the current bindings: the last case
    // expects E and F although the one before it left F and G.
    map().Load();
    EXPECT_EQ(map().KeyOf(Open), c.open);
    EXPECT_EQ(map().KeyOf(Lamp), c.lamp);
    ExpectOneActionPerKey(map());
    if (c.warning) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << "warned: " << log.lines.size();
    } else {
      // A clash of keys or an unknown action is settled quietly, so the log must hold no warnings
      // at all.
      EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    }
  }
}

// An action is one thing however many sources hold it: it goes down when
// the first one does and up when the last lets go, through whatever key it
// is bound to.
TEST_F(ActionMapTest, AnActionIsHeldByItsKeyOrTheGamepadAndGoesDownAndUpOnce) {
  struct Step {
    const char* name;
    std::function<void(engine::InputState&)> apply;
    // Held is the state; down and up are true only in the frame where that state changes.
    bool held, down, up;
  };
  // The steps run on from each other, so their order matters. When the pad joins, the key already
  // holds the action, so there is no second down; when the key then lets go, the pad still holds
  // it, so there is no up. Only the pad letting go gives the up.
  const Step steps[] = {
      {"key pressed", [](auto& in) { in.PressKey(Key::E); }, true, true, false},
      {"key held", [](auto&) {}, true, false, false},
      {"pad joins", [](auto& in) { in.SetGamepadAction(Open, true); }, true, false, false},
      {"key lets go, pad holds", [](auto& in) { in.ReleaseKey(Key::E); }, true, false, false},
      {"pad lets go", [](auto& in) { in.SetGamepadAction(Open, false); }, false, false, true},
      {"pad alone", [](auto& in) { in.SetGamepadAction(Open, true); }, true, true, false},
      {"key joins", [](auto& in) { in.PressKey(Key::E); }, true, false, false},
      {"both let go at once",
       [](auto& in) {
         // Two sources released within one frame must still give a single up.
         in.ReleaseKey(Key::E);
         in.SetGamepadAction(Open, false);
       },
       false, false, true},
      {"idle", [](auto&) {}, false, false, false},
      {"another action's key", [](auto& in) { in.PressKey(Key::F); }, false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.apply(engine_.input());
    EXPECT_EQ(engine::Input::GetAction(Open), s.held);
    EXPECT_EQ(engine::Input::GetActionDown(Open), s.down);
    EXPECT_EQ(engine::Input::GetActionUp(Open), s.up);
    // The frame comes after the checks: input reads at once, and ending the frame is what clears
    // down and up before the next step.
    Frames(1);
  }
  // The last step left F pressed; releasing it and running a frame gives the rebinding part an
  // idle start.
  engine_.input().ReleaseKey(Key::F);
  Frames(1);

  // Rebound: the new key does it, the old one no longer does, the pad still does.
  map().Bind(Open, Key::G);
  // E stays pressed to the end of the test. If it still counted for Open, the action would already
  // be held and neither G nor the pad could give a new down.
  engine_.input().PressKey(Key::E);
  EXPECT_FALSE(engine::Input::GetActionDown(Open)) << "the old key";
  engine_.input().PressKey(Key::G);
  EXPECT_TRUE(engine::Input::GetActionDown(Open)) << "the new key";
  Frames(1);
  engine_.input().ReleaseKey(Key::G);
  // Lets the release of G pass, so that the pad's press is a fresh down and not a second source
  // joining.
  Frames(1);
  engine_.input().SetGamepadAction(Open, true);
  EXPECT_TRUE(engine::Input::GetActionDown(Open)) << "the pad's button";
}

TEST_F(ActionMapTest, WhileSuspendedEveryActionIsIdleAndTheSuspensionLapsesOnItsOwn) {
  // Moves the frame count off its starting value, so the suspension is set relative to a running
  // clock.
  Frames(3);
  engine_.input().PressKey(Key::W);
  // The limit is inclusive: set in frame n, it covers n and n + 1, and actions read again in n + 2
  // without any call to lift it.
  map().SuspendThrough(engine_.clock().frameCount() + 1);
  EXPECT_FALSE(engine::Input::GetActionDown(actions::MoveForward));
  EXPECT_TRUE(engine_.input().GetKeyDown(Key::W)) << "the key itself still reads";
  Frames(1);
  EXPECT_FALSE(engine::Input::GetAction(actions::MoveForward)) << "the frame after";
  Frames(1);
  // W was never released, so the action comes back as held without a new press.
  EXPECT_TRUE(engine::Input::GetAction(actions::MoveForward)) << "lapsed";
}

// Registrations that would leave the map ambiguous stop the program at start
// and say which action and why. These come from this file, not the one the
// second game registers from.
TEST(ActionRegistration, AnAmbiguousRegistrationStopsTheProgramNamingTheAction) {
  const struct {
    engine::ActionInfo info;
    // A regular expression for the message, which is why brackets meant literally are escaped.
    const char* says;
  } cases[] = {
      {{"Open", Key::G, "Open again", {}}, R"(Action "Open" .*cannot be registered: the name is taken)"},
      {{"Kick", Key::E, "Kick", {}}, R"(Action "Kick" .*: E is the default key of Open)"},
      {{"Shoot", Key::F12, "Shoot", {}}, R"(Action "Shoot" .*: F12 takes screenshots)"},
      {{"Jump", Key::G, "Jump", {}},
       R"(Action "Jump" \(.*ActionMapTest.cpp:[0-9]+\).*registered in .*SecondGameTest.cpp; keep them in one file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info.name);
    // A death test runs the call in a child process, so this process goes on to the next case with
    // its registered actions unchanged.
    EXPECT_DEATH(engine::RegisterAction(c.info), c.says);
  }
}

}  // namespace
