// The engine carries no game's verbs: a second game registers its own with
// the engine's action map and gets exactly the engine's walking and running
// and its own actions, in its order, with their keys, captions and stored
// bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SecondGame.hpp"
#include "common/EngineFixture.hpp"
#include "engine/ActionMap.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/KeyValueStore.hpp"

namespace second_game {

using engine::Key;
using engine::PadButton;
using engine::RegisterAction;

const engine::Action Open =
    RegisterAction({.name = "Open", .key = Key::E, .caption = "Open a door", .pad = {PadButton::X}});
const engine::Action Lamp =
    RegisterAction({.name = "Lamp", .key = Key::F, .caption = "Lamp on and off", .pad = {PadButton::Y}});
const engine::Action Map =
    RegisterAction({.name = "Map", .key = Key::M, .caption = "Show the map", .pad = {PadButton::Back}});
const engine::Action Zoom = RegisterAction({.name = "Zoom",
                                            .key = Key::Alpha1,
                                            .caption = "Zoom",
                                            .pad = {PadButton::RightBumper, PadButton::RightTrigger}});
const engine::Action Menu = RegisterAction(
    {.name = "Menu", .key = Key::Escape, .caption = "Open the menu", .pad = {PadButton::Start}});

}  // namespace second_game

namespace {

using engine::Action;
using engine::Key;
using testing_support::EngineTest;
using testing_support::TempDir;

TEST(SecondGame, TheMapHoldsTheEnginesWalkingThenTheGamesOwnActionsAndNoOthers) {
  std::vector<std::string> names, captions, keys;
  for (const engine::ActionInfo& info : engine::RegisteredActions()) {
    names.push_back(info.name);
    captions.push_back(info.caption);
    keys.push_back(engine::KeyName(info.key));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"MoveForward", "MoveBack", "MoveLeft", "MoveRight", "Run",
                                             "Open", "Lamp", "Map", "Zoom", "Menu"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Walk forward", "Walk back", "Walk left", "Walk right", "Run",
                                                "Open a door", "Lamp on and off", "Show the map", "Zoom",
                                                "Open the menu"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"W", "S", "A", "D", "LeftShift", "E", "F", "M", "1", "Escape"}));
  // The handles are the places in that order, and names find them.
  EXPECT_EQ(second_game::Open, Action(5));
  EXPECT_EQ(second_game::Menu, Action(9));
  EXPECT_EQ(engine::ActionFromName("Zoom"), second_game::Zoom);
  EXPECT_EQ(engine::ActionFromName("Run"), engine::actions::Run);
  // Nothing of Vrakel's is left in the engine.
  for (const char* verb : {"Take", "Flashlight", "Battery", "WidenView", "NarrowView", "Pause"})
    EXPECT_EQ(engine::ActionFromName(verb), std::nullopt) << verb;
  EXPECT_EQ(engine::ActionName(Action()), "Unknown");
}

// The game's bindings are stored and read back under its own names, and its
// actions read through their handles from their keys.
TEST(SecondGame, ItsBindingsAreStoredUnderItsNamesAndItsActionsReadThroughTheirHandles) {
  TempDir data;
  engine::EngineOptions options;
  options.dataDir = data.path;
  {
    engine::Engine first(options);
    ASSERT_EQ(first.actions().size(), 10u);
    EXPECT_EQ(first.actions().Bind(second_game::Map, Key::Tab).outcome, engine::BindResult::Outcome::Bound);
    EXPECT_EQ(first.actions().Bind(second_game::Lamp, Key::E).outcome, engine::BindResult::Outcome::Swapped);
    EXPECT_EQ(first.store().GetString("Binding.Map"), "Tab");
    EXPECT_EQ(first.store().GetString("Binding.Lamp"), "E");
    EXPECT_EQ(first.store().GetString("Binding.Open"), "F");
  }
  engine::Engine second(options);
  EXPECT_EQ(second.actions().KeyOf(second_game::Map), Key::Tab);
  EXPECT_EQ(second.actions().KeyOf(second_game::Open), Key::F);
  second.input().PressKey(Key::Tab);
  EXPECT_TRUE(engine::Input::GetActionDown(second_game::Map));
  EXPECT_FALSE(engine::Input::GetAction(second_game::Menu));
  second.input().SetGamepadAction(second_game::Menu, true);
  EXPECT_TRUE(engine::Input::GetActionDown(second_game::Menu));
  EXPECT_FALSE(engine::Input::GetAction(Action())) << "the empty handle is idle";
}

// The map of a running engine is sized by the actions registered before it:
// one registered later could never be read, so it stops the program.
TEST(SecondGame, ARegistrationOnceAnEngineRunsStopsTheProgram) {
  EXPECT_DEATH(
      {
        engine::Engine running{engine::EngineOptions{}};
        engine::RegisterAction({"Kick", Key::K, "Kick", {}});
      },
      R"(Action "Kick" .*cannot be registered: an engine has started)");
}

}  // namespace
