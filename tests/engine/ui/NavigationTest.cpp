// Menus without a mouse: the focus of a canvas moves with the arrows inside
// the frontmost panel, Enter presses, left and right step a slider, Escape
// backs out, and the focus shows only to a keyboard or gamepad player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.hpp"
#include "engine/Application.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Scenes.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using engine::Key;
using testing_support::EngineTest;

// Two buttons side by side, a slider and a toggle under them, a back button
// at the bottom; a button outside the panel; a second panel opened by the
// right button.
constexpr const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "outside", "name": "Outside", "components": [{"type": "Button", "position": [0, -400], "size": [300, 80], "text": "Outside"}]},
    {"id": "panel", "name": "Panel", "components": [{"type": "ActiveSwitch"}, {"type": "FocusScope", "backButton": {"ref": "back"}}], "children": [
      {"id": "left", "name": "Left", "components": [{"type": "Button", "position": [-200, -200], "size": [300, 80], "text": "Left"}]},
      {"id": "right", "name": "Right", "components": [{"type": "Button", "position": [200, -200], "size": [300, 80], "text": "Right",
        "onClick": [{"target": "second", "component": "ActiveSwitch", "method": "SetActive", "arg": true},
                    {"target": "panel", "component": "ActiveSwitch", "method": "SetActive", "arg": false}]}]},
      {"id": "slider", "name": "Slider", "components": [{"type": "Slider", "position": [0, -50], "size": [700, 40], "value": 0.5, "step": 0.1}]},
      {"id": "toggle", "name": "Toggle", "components": [{"type": "Toggle", "position": [0, 80], "size": [60, 60]}]},
      {"id": "back", "name": "Back", "components": [{"type": "Button", "position": [0, 250], "size": [300, 80], "text": "Back"}]}]},
    {"id": "second", "name": "Second", "active": false, "components": [{"type": "ActiveSwitch"}, {"type": "FocusScope", "firstSelected": {"ref": "close"}, "backButton": {"ref": "close"}}], "children": [
      {"id": "other", "name": "Other", "components": [{"type": "Button", "position": [0, -100], "size": [300, 80], "text": "Other"}]},
      {"id": "close", "name": "Close", "components": [{"type": "Button", "position": [0, 100], "size": [300, 80], "text": "Close",
        "onClick": [{"target": "panel", "component": "ActiveSwitch", "method": "SetActive", "arg": true},
                    {"target": "second", "component": "ActiveSwitch", "method": "SetActive", "arg": false}]}]}]}]}
]})";

class Navigation : public EngineTest {
 protected:
  void SetUp() override {
    engine_.scenes().LoadSceneFromText("Test", kScene);
    Frames(1);
    canvas_ = world().Find("Canvas")->GetComponent<engine::Canvas>();
  }
  void Press(Key key) {
    engine_.input().PressKey(key);
    Frames(1);
    engine_.input().ReleaseKey(key);
    Frames(1);
  }
  std::string Focused() const {
    const engine::Widget* w = canvas_->focused();
    return w ? w->gameObject().name() : "none";
  }
  template <class T>
  T& Get(const std::string& name) {
    return *world().Find(name)->GetComponent<T>();
  }
  // The focus frame's pieces in the latest drawing.
  int FramePieces() const {
    int n = 0;
    for (const auto& c : canvas_->lastDraw())
      if (c.widget == nullptr && c.color == engine::Color(1.0f, 0.82f, 0.35f, 1.0f)) ++n;
    return n;
  }

  engine::Canvas* canvas_ = nullptr;
};

TEST_F(Navigation, ArrowsMoveTheFocusToTheNearestControlThatWay) {
  EXPECT_EQ(Focused(), "Left") << "the panel's first control";
  EXPECT_EQ(FramePieces(), 0) << "not drawn before a key is used";
  Press(Key::Down);
  EXPECT_EQ(Focused(), "Left") << "the first key only shows the focus";
  EXPECT_EQ(FramePieces(), 4);

  const struct {
    Key key;
    const char* focused;
  } steps[] = {
      {Key::Right, "Right"}, {Key::Right, "Right"},  // nothing further right
      {Key::Down, "Slider"}, {Key::Down, "Toggle"}, {Key::Down, "Back"}, {Key::Down, "Back"},
      {Key::Up, "Toggle"},   {Key::Tab, "Back"},    {Key::Tab, "Left"}};  // Tab wraps, and never reaches the
                                                                          // button outside the panel
  for (const auto& s : steps) {
    Press(s.key);
    EXPECT_EQ(Focused(), s.focused) << "after " << engine::KeyName(s.key);
  }
}

TEST_F(Navigation, EnterPressesLeftAndRightStepASliderEscapeBacksOut) {
  int backs = 0;
  Get<engine::Button>("Back").AddListener([&] { ++backs; });
  auto& slider = Get<engine::Slider>("Slider");
  Press(Key::Down);  // shows the focus
  Press(Key::Down);
  ASSERT_EQ(Focused(), "Slider");
  Press(Key::Right);
  EXPECT_FLOAT_EQ(slider.value, 0.6f);
  Press(Key::Left);
  Press(Key::Left);
  EXPECT_FLOAT_EQ(slider.value, 0.4f);
  EXPECT_EQ(Focused(), "Slider") << "left and right step the slider instead of moving";

  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_TRUE(Get<engine::Toggle>("Toggle").isOn);
  Press(Key::Space);
  EXPECT_FALSE(Get<engine::Toggle>("Toggle").isOn);

  Press(Key::Escape);
  EXPECT_EQ(backs, 1);
}

// Held, an arrow repeats after a pause, in real time: a paused game's
// menus step too.
TEST_F(Navigation, AHeldArrowRepeats) {
  engine_.clock().SetTimeScale(0.0f);
  auto& slider = Get<engine::Slider>("Slider");
  Press(Key::Down);
  Press(Key::Down);
  slider.SetValue(0.0f);
  engine_.input().PressKey(Key::Right);
  Frames(1);
  EXPECT_NEAR(slider.value, 0.1f, 1e-5f);
  Frames(static_cast<int>(engine::Canvas::kRepeatDelay * 60) - 2);
  EXPECT_NEAR(slider.value, 0.1f, 1e-5f) << "no repeat before the delay";
  Frames(static_cast<int>(0.35 * 60) + 2);
  EXPECT_NEAR(slider.value, 0.6f, 1e-5f) << "five repeats in 0.35 s at one every 0.07 s";
  engine_.input().ReleaseKey(Key::Right);
  Frames(30);
  EXPECT_NEAR(slider.value, 0.6f, 1e-5f);
}

// The gamepad's stick pushed over is an arrow: once per push, repeating
// while held over, nothing for a small tilt.
TEST_F(Navigation, TheGamepadsStickMovesTheFocusOncePerPush) {
  Press(Key::Down);  // shows the focus, on Left
  auto stick = [&](engine::Vector2 at, int frames) {
    engine_.input().SetGamepadMove(at);
    Frames(frames);
  };
  stick({0.3f, -0.4f}, 5);
  EXPECT_EQ(Focused(), "Left") << "a small tilt";
  stick({0.1f, -0.9f}, 3);
  EXPECT_EQ(Focused(), "Slider") << "pushed down (y is forward)";
  stick({0.0f, 0.0f}, 1);
  stick({0.0f, -1.0f}, 1);
  EXPECT_EQ(Focused(), "Toggle") << "let go and pushed again";
  stick({0.0f, -1.0f}, static_cast<int>(engine::Canvas::kRepeatDelay * 60) + 2);
  EXPECT_EQ(Focused(), "Back") << "held over, it repeats";
}

// A panel opened over another takes the focus (its chosen control); going
// back returns it to the control that opened it.
TEST_F(Navigation, APanelInFrontHasTheFocusAndGivesItBack) {
  Press(Key::Down);
  Press(Key::Right);
  ASSERT_EQ(Focused(), "Right");
  Press(Key::Enter);
  EXPECT_EQ(Focused(), "Close");
  Press(Key::Up);
  EXPECT_EQ(Focused(), "Other");
  Press(Key::Escape);
  EXPECT_TRUE(world().Find("Panel")->activeSelf());
  EXPECT_EQ(Focused(), "Right");
}

// The pointer keeps working, and using it hides the focus frame; the
// focus goes to what was pressed.
TEST_F(Navigation, ThePointerHidesTheFocusAndMovesIt) {
  Press(Key::Down);
  ASSERT_EQ(FramePieces(), 4);
  const engine::Rect toggle = *canvas_->RectOf(Get<engine::Toggle>("Toggle"));
  const engine::Vector2 at{toggle.x + toggle.width / 2, toggle.y + toggle.height / 2};
  engine_.input().PointerDown(at);
  engine_.input().PointerUp(at);
  Frames(1);
  EXPECT_TRUE(Get<engine::Toggle>("Toggle").isOn);
  EXPECT_EQ(FramePieces(), 0);
  EXPECT_EQ(Focused(), "Toggle");
  Press(Key::Up);  // shows it again, where the pointer left it
  EXPECT_EQ(Focused(), "Toggle");
  EXPECT_EQ(FramePieces(), 4);
}

// The pointer's hover is the focus, drawn the same: moved onto a control it
// takes the focus from the keys, so one control is marked, the one Enter
// presses, and a hovered button looks as a focused one does. A hidden
// cursor hovers nothing.
TEST_F(Navigation, ThePointersHoverTakesTheFocusAndLooksTheSame) {
  engine::Cursor::SetVisible(true);
  struct Drawn {
    engine::UiDrawCommand::Kind kind;
    engine::Rect rect;
    engine::Color color;
    bool operator==(const Drawn&) const = default;
  };
  const auto drawing = [&] {
    std::vector<Drawn> out;
    for (const auto& c : canvas_->lastDraw()) out.push_back({c.kind, c.rect, c.color});
    return out;
  };
  Press(Key::Down);
  Press(Key::Right);
  ASSERT_EQ(Focused(), "Right");
  const std::vector<Drawn> byKeys = drawing();
  Press(Key::Left);
  ASSERT_EQ(Focused(), "Left");
  const engine::Rect right = *canvas_->RectOf(Get<engine::Button>("Right"));
  engine_.input().SetPointerPosition({right.x + right.width / 2, right.y + right.height / 2});
  Frames(1);
  EXPECT_EQ(Focused(), "Right");
  EXPECT_EQ(FramePieces(), 4) << "one frame, on the hovered button";
  EXPECT_TRUE(drawing() == byKeys) << "hovered looks as focused by the keys";
  Press(Key::Enter);
  EXPECT_TRUE(world().Find("Second")->activeSelf()) << "Enter presses what the pointer marks";

  Press(Key::Escape);  // back to the first panel
  engine::Cursor::SetVisible(false);
  const engine::Rect back = *canvas_->RectOf(Get<engine::Button>("Back"));
  engine_.input().SetPointerPosition({back.x + 5, back.y + 5});
  Frames(1);
  EXPECT_NE(Focused(), "Back") << "no hover under a hidden cursor";
}

TEST_F(Navigation, ShiftTabGoesBackwardsAndWraps) {
  Press(Key::Tab);  // shows the focus, on Left
  engine_.input().PressKey(Key::LeftShift);
  for (const char* focused : {"Back", "Toggle", "Slider"}) {
    Press(Key::Tab);
    EXPECT_EQ(Focused(), focused);
  }
  engine_.input().ReleaseKey(Key::LeftShift);
}

// A notice over a menu: a modal canvas of a higher order holds the keys of
// every canvas below it while it is active, and one of a lower order none.
TEST_F(Navigation, AModalCanvasInFrontHoldsTheKeysOfTheCanvasesBehind) {
  Press(Key::Down);  // shows the focus, on Left
  engine::GameObject& notice = world().CreateObject("Notice");
  auto& modal = notice.AddComponent<engine::Canvas>();
  modal.modal = true;
  modal.sortOrder = 1;
  Frames(1);
  Press(Key::Right);
  EXPECT_EQ(Focused(), "Left") << "the notice in front holds the arrows";

  notice.SetActive(false);
  Frames(1);
  Press(Key::Right);
  EXPECT_EQ(Focused(), "Right") << "the notice gone, the menu takes them again";

  modal.sortOrder = -1;
  notice.SetActive(true);
  Frames(1);
  Press(Key::Left);
  EXPECT_EQ(Focused(), "Left") << "a modal canvas behind holds nothing";
}

// Without a panel (a match's HUD) the arrows are the game's alone.
TEST_F(Navigation, OutsideEveryPanelNothingTakesTheFocus) {
  world().Find("Panel")->SetActive(false);
  Frames(1);
  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_EQ(canvas_->focused(), nullptr);
  EXPECT_EQ(FramePieces(), 0);
}

// A slider follows the pointer while it is held on it (a drag on a touch
// screen), and writes its value scaled, with its suffix.
TEST_F(Navigation, ASliderFollowsAHeldPointerAndShowsItsValue) {
  auto& slider = Get<engine::Slider>("Slider");
  slider.valueDecimals = 0;
  slider.valueScale = 100;
  slider.valueSuffix = "%";
  const engine::Rect r = *canvas_->RectOf(slider);
  const float y = r.y + r.height / 2;
  engine_.input().PointerDown({r.x + r.width * 0.2f, y});
  Frames(1);
  EXPECT_NEAR(slider.value, 0.2f, 1e-3f);
  engine_.input().SetPointerPosition({r.x + r.width * 0.9f, y});
  Frames(1);
  EXPECT_NEAR(slider.value, 0.9f, 1e-3f);
  engine_.input().PointerUp({r.x + r.width * 0.9f, y});
  Frames(1);
  engine_.input().SetPointerPosition({r.x, y});
  Frames(1);
  EXPECT_NEAR(slider.value, 0.9f, 1e-3f) << "released: the pointer no longer moves it";
  bool written = false;
  for (const auto& c : canvas_->lastDraw())
    if (c.widget == &slider && c.kind == engine::UiDrawCommand::Kind::Text) written = c.text == "90%";
  EXPECT_TRUE(written);
}

}  // namespace
