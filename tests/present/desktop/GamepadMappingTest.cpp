/*
 * Feeds raw stick, trigger and button states to a GamepadMapping and checks the frames it makes of
 * them. Read turns one Pad into a frame of move, look, held actions and held keys;
 * TakeActionChanges and TakeKeyChanges then compare a frame with the last one each was given, so
 * frames must be handed to them in the order they were read. The mapping carries that memory from
 * call to call, and the tests that loop over buttons build a fresh one for each.
 */
#include "present/GamepadMapping.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::Action;
using engine::GamepadMapping;
using engine::Key;
using engine::PadButton;
using engine::Vector2;

// A game's actions as it might register them: the i-th is Action(i).
const std::vector<engine::ActionInfo> kActions = {
    {"Use", Key::E, "Use", {PadButton::A}},
    {"Sprint", Key::LeftShift, "Sprint", {PadButton::LeftThumb, PadButton::LeftTrigger}},
    {"Light", Key::F, "Light", {PadButton::X}},
    {"Walk", Key::W, "Walk", {}},
    {"Menu", Key::Escape, "Menu", {PadButton::Start}},
    {"Wider", Key::Alpha1, "Wider", {PadButton::RightBumper}},
    {"Narrower", Key::Alpha2, "Narrower", {PadButton::LeftBumper}},
    {"Aim", Key::Q, "Aim", {PadButton::RightTrigger, PadButton::Y}},
};
// These indices follow the order of kActions by hand: an entry inserted in the middle of the table
// shifts the actions after it, and the tests would then ask about the wrong ones.
const Action kUse{0}, kSprint{1}, kLight{2}, kWalk{3}, kMenu{4}, kWider{5}, kNarrower{6}, kAim{7};

// The raw state as Read takes it: axes 0 and 1 are the left stick, 2 and 3 the right, 4 and 5 the
// left and right triggers. A default Pad is untouched, so a test sets only what it presses.
struct Pad {
  float axes[6] = {0, 0, 0, 0, -1, -1};  // triggers rest at -1
  unsigned char buttons[15] = {};
};

bool Holds(const engine::GamepadFrame& frame, Action action) { return frame.actions[action.index()]; }

bool Holds(const engine::GamepadFrame& frame, Key key) { return frame.keys[static_cast<std::size_t>(key)]; }

TEST(GamepadMapping, SticksMoveAndLookPastTheDeadZone) {
  struct Case {
    const char* name;
    Vector2 left, right;
    Vector2 move;  // expected
    Vector2 look;  // expected pixels over half a second
  };
  // The expected values fit a dead zone of 0.2 and a full look speed of 900 pixels a second. A
  // tilt of 0.6 becomes (0.6 - 0.2) / (1 - 0.2) = 0.5, and look squares that: 0.25 * 900 * 0.5 s =
  // 112.5. The drifting left stick is about 0.18 long, inside the zone. Up is negative on the
  // stick but positive in move.
  const Case cases[] = {
      {"at rest", {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {"a drifting stick stays still", {0.15f, -0.1f}, {0.1f, 0.1f}, {0, 0}, {0, 0}},
      {"pushed up walks forward", {0, -1}, {0, 0}, {0, 1}, {0, 0}},
      {"tilt is rescaled from the dead zone", {0.6f, 0}, {0, 0}, {0.5f, 0}, {0, 0}},
      {"full right look turns as the mouse would", {0, 0}, {1, 0}, {0, 0}, {450, 0}},
      {"half look is a quarter as fast", {0, 0}, {0, 0.6f}, {0, 0}, {0, 112.5f}},
  };
  const GamepadMapping mapping(kActions);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pad pad;
    pad.axes[0] = c.left.x;
    pad.axes[1] = c.left.y;
    pad.axes[2] = c.right.x;
    pad.axes[3] = c.right.y;
    const engine::GamepadFrame frame = mapping.Read(pad.axes, pad.buttons, 0.5);
    EXPECT_NEAR(frame.move.x, c.move.x, 1e-4f);
    EXPECT_NEAR(frame.move.y, c.move.y, 1e-4f);
    EXPECT_NEAR(frame.look.x, c.look.x, 1e-3f);
    EXPECT_NEAR(frame.look.y, c.look.y, 1e-3f);
    EXPECT_LE(glm::length(frame.move), 1.0f + 1e-5f);
  }
}

TEST(GamepadMapping, ButtonsHoldTheActionsRegisteredOnThemAndReportEachChangeOnce) {
  GamepadMapping mapping(kActions);
  Pad pad;
  pad.buttons[0] = 1;  // A
  pad.axes[4] = 0.8f;  // left trigger past its press point
  pad.buttons[7] = 1;  // Start
  engine::GamepadFrame frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
  EXPECT_TRUE(Holds(frame, kUse));
  EXPECT_TRUE(Holds(frame, kSprint));
  EXPECT_TRUE(Holds(frame, kMenu));
  EXPECT_FALSE(Holds(frame, kLight));
  EXPECT_FALSE(Holds(frame, kWalk));
  EXPECT_FALSE(Holds(frame, kAim));

  using Changes = std::vector<std::pair<Action, bool>>;
  // Changes come in the order of the action indices, and comparing whole vectors depends on it.
  EXPECT_EQ(mapping.TakeActionChanges(frame), (Changes{{kUse, true}, {kSprint, true}, {kMenu, true}}));
  EXPECT_EQ(mapping.TakeActionChanges(frame), Changes{}) << "a button held on is no new press";
  using KeyChanges = std::vector<std::pair<Key, bool>>;
  // Key changes are remembered apart from action changes, so Enter is still reported after the two
  // calls above. Start is held too but adds no key.
  EXPECT_EQ(mapping.TakeKeyChanges(frame), (KeyChanges{{Key::Enter, true}})) << "A also presses in menus";

  pad.buttons[0] = 0;
  pad.axes[4] = 0.2f;
  pad.buttons[2] = 1;  // X
  frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
  EXPECT_EQ(mapping.TakeActionChanges(frame), (Changes{{kUse, false}, {kSprint, false}, {kLight, true}}));
  EXPECT_EQ(mapping.TakeKeyChanges(frame), (KeyChanges{{Key::Enter, false}}));

  pad.buttons[2] = 0;
  pad.axes[5] = 0.9f;  // the right trigger holds Aim, as Y does
  frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
  EXPECT_EQ(mapping.TakeActionChanges(frame), (Changes{{kLight, false}, {kAim, true}}));
  // Both inputs change between two reads, so no frame sees Aim released: an action is held while
  // at least one of its buttons is.
  pad.buttons[3] = 1;
  pad.axes[5] = -1.0f;
  frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
  EXPECT_EQ(mapping.TakeActionChanges(frame), Changes{}) << "Y took over from the trigger: Aim stays held";
}

// Without a table the mapping holds what the program registered: here, with
// no game linked, the engine's own Run on the left stick's press.
TEST(GamepadMapping, TheRegisteredActionsAreTheDefault) {
  GamepadMapping mapping;
  Pad pad;
  pad.buttons[9] = 1;  // the left stick pressed in
  const engine::GamepadFrame frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
  EXPECT_TRUE(Holds(frame, engine::actions::Run));
  EXPECT_EQ(frame.actions.count(), 1u);
}

// Each bumper holds its own action and not the other's.
TEST(GamepadMapping, EachBumperHoldsItsOwnAction) {
  const struct {
    int button;
    Action held, notHeld;
  } cases[] = {{5, kWider, kNarrower}, {4, kNarrower, kWider}};
  for (const auto& c : cases) {
    GamepadMapping mapping(kActions);
    Pad pad;
    pad.buttons[c.button] = 1;
    const engine::GamepadFrame frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
    EXPECT_TRUE(Holds(frame, c.held)) << "button " << c.button;
    EXPECT_FALSE(Holds(frame, c.notHeld)) << "button " << c.button;
  }
}

// The menus are played with the pad too: the d-pad holds the arrows that move
// the focus, A presses the focused control, B backs out as Escape does.
TEST(GamepadMapping, TheDpadAAndBWorkTheMenus) {
  const struct {
    int button;
    Key held;
  } cases[] = {{11, Key::Up},   {12, Key::Right}, {13, Key::Down},
               {14, Key::Left}, {0, Key::Enter},  {1, Key::Escape}};
  for (const auto& c : cases) {
    GamepadMapping mapping(kActions);
    Pad pad;
    pad.buttons[c.button] = 1;
    const engine::GamepadFrame frame = mapping.Read(pad.axes, pad.buttons, 1.0 / 60);
    EXPECT_TRUE(Holds(frame, c.held)) << "button " << c.button;
    // A also holds Use, registered with Key::E, so a count of one shows that an action's keyboard
    // key is not held along with it.
    int held = 0;
    for (bool k : frame.keys) held += k ? 1 : 0;
    EXPECT_EQ(held, 1) << "button " << c.button << " holds only its own menu key";
  }
}

}  // namespace
