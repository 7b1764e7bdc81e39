#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/EventSystem.hpp"
#include "engine/Input.hpp"
#include "engine/TouchControls.hpp"

namespace {

using engine::Key;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The player with touch controls: a joystick bottom left, a look pad on the
// right half of the screen.
class TouchTest : public testing_support::PlayerTest {
 protected:
  TouchTest() {
    world().CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    engine::GameObject& root = world().CreateObject("Canvas");
    canvas_ = &root.AddComponent<engine::Canvas>();
    engine::GameObject& stick = world().CreateObject("Joystick");
    stick.transform().SetParent(&root.transform());
    joystick_ = &stick.AddComponent<engine::TouchJoystick>();
    joystick_->anchor = joystick_->pivot = {0, 1};
    joystick_->position = {100, -100};
    joystick_->size = {400, 300};  // not square: the radius is half the smaller side
    engine::GameObject& pad = world().CreateObject("LookPad");
    pad.transform().SetParent(&root.transform());
    pad_ = &pad.AddComponent<engine::TouchLookPad>();
    pad_->anchor = pad_->pivot = {1, 0.5f};
    pad_->size = {960, 1080};
    input_->joystick = joystick_;
    input_->lookPad = pad_;
    input_->SetTouchInput(true);
    Frames(1);
    stick_ = *canvas_->RectOf(*joystick_);
    padRect_ = *canvas_->RectOf(*pad_);
    radius_ = std::min(stick_.width, stick_.height) / 2;
  }

  // Presses at `at` and lets the canvas route the press.
  void Press(const Vector2& at) {
    engine_.input().PointerDown(at);
    Frames(1);
  }
  void DragTo(const Vector2& at) { engine_.input().SetPointerPosition(at); }
  void Release() { engine_.input().PointerUp(engine_.input().pointerPosition()); }

  engine::Canvas* canvas_ = nullptr;
  engine::TouchJoystick* joystick_ = nullptr;
  engine::TouchLookPad* pad_ = nullptr;
  Rect stick_, padRect_;
  float radius_ = 0;
};

struct StickCase {
  const char* name;
  Vector2 offset;  // from the stick's centre, in radii, screen axes (y down)
  Vector2 value;
  bool running;
};

TEST_F(TouchTest, TheJoystickWalksAndRunsNearItsRim) {
  const StickCase cases[] = {
      {"half up walks forward slowly", {0, -0.5f}, {0, 0.5f}, false},
      {"right strafes", {0.8f, 0}, {0.8f, 0}, false},
      {"down walks back", {0, 0.7f}, {0, -0.7f}, false},
      {"at the rim runs", {0, -0.95f}, {0, 0.95f}, true},
      {"past the rim is clamped", {0, -3.0f}, {0, 1.0f}, true},
      {"diagonal past the rim", {2.0f, -2.0f}, {0.70710678f, 0.70710678f}, true},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Press(Centre(stick_));
    ASSERT_TRUE(joystick_->dragging());
    DragTo(Centre(stick_) + c.offset * radius_);
    EXPECT_NEAR(joystick_->value().x, c.value.x, 1e-4f);
    EXPECT_NEAR(joystick_->value().y, c.value.y, 1e-4f);
    const Vector3 start = Flat();
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      ASSERT_EQ(controller_->isRunning(), c.running) << "frame " << i;
    }
    const float speed = c.running ? controller_->runSpeed : controller_->walkSpeed;
    const Vector3 moved = Flat() - start;
    EXPECT_NEAR(moved.x, c.value.x * speed, 0.01f);
    EXPECT_NEAR(moved.z, c.value.y * speed, 0.01f);
    // Let go: the stick reads zero in the frame of the release.
    Release();
    EXPECT_EQ(joystick_->value(), Vector2(0.0f));
    const Vector3 stopped = Flat();
    Frames(2);
    EXPECT_EQ(Flat(), stopped);
    EXPECT_FALSE(joystick_->dragging());
  }
}

TEST_F(TouchTest, TheKnobIsDrawnWhereTheStickPoints) {
  Press(Centre(stick_));
  DragTo(Centre(stick_) + Vector2(radius_ * 3, 0));
  Frames(1);
  const engine::UiDrawCommand* knob = nullptr;
  for (const auto& c : canvas_->lastDraw())
    if (c.widget == joystick_ && c.rect != stick_) knob = &c;
  ASSERT_NE(knob, nullptr);
  EXPECT_NEAR(Centre(knob->rect).x, Centre(stick_).x + radius_, 1e-3f);  // on the rim, not past it
  EXPECT_NEAR(Centre(knob->rect).y, Centre(stick_).y, 1e-3f);
}

TEST_F(TouchTest, AStickPressedOutsideItDoesNotMove) {
  Press(Centre(padRect_));  // on the look pad
  DragTo(Centre(stick_));
  engine_.input().SetPointerPosition(Centre(stick_) + Vector2(0, -radius_));
  const Vector3 start = Flat();
  Frames(30);
  EXPECT_EQ(joystick_->value(), Vector2(0.0f));
  EXPECT_EQ(Flat(), start);
}

TEST_F(TouchTest, KeyboardAndMouseAreIgnoredWithTouchInput) {
  const Vector3 start = Flat();
  engine_.input().PressKey(Key::W);
  engine_.input().PressKey(Key::LeftShift);
  engine_.input().MoveMouse({200, -100});
  Frames(30);
  EXPECT_EQ(Flat(), start);
  EXPECT_FALSE(controller_->isRunning());
  EXPECT_FLOAT_EQ(look_->yaw(), 0.0f);
  EXPECT_FLOAT_EQ(look_->pitch(), 0.0f);
  // Switched back, the held keys walk again.
  input_->SetTouchInput(false);
  Frames(1);
  EXPECT_TRUE(controller_->isRunning());
}

TEST_F(TouchTest, DraggingTheLookPadTurnsByEachFramesMotion) {
  const Vector2 at = Centre(padRect_);
  Press(at);
  ASSERT_TRUE(pad_->dragging());
  DragTo(at + Vector2(30, -20));  // right and up on the screen
  EXPECT_EQ(pad_->delta(), Vector2(30, 20));
  Frames(1);
  EXPECT_NEAR(look_->yaw(), 6.0f, 1e-3f);  // 30 px at sensitivity 2
  EXPECT_NEAR(look_->pitch(), 4.0f, 1e-3f);
  // Held still, it turns no further: the delta is per frame, not from the press.
  Frames(3);
  EXPECT_NEAR(look_->yaw(), 6.0f, 1e-3f);
  DragTo(at + Vector2(-20, -20));
  Frames(1);
  EXPECT_NEAR(look_->yaw(), -4.0f, 1e-3f);
  EXPECT_NEAR(look_->pitch(), 4.0f, 1e-3f);
  Release();
  EXPECT_EQ(pad_->delta(), Vector2(0.0f));
  Frames(1);
  // A new press elsewhere on the pad starts from there, without a jump.
  Press(at + Vector2(200, 300));
  Frames(1);
  EXPECT_NEAR(look_->yaw(), -4.0f, 1e-3f);
  EXPECT_NEAR(look_->pitch(), 4.0f, 1e-3f);
}

TEST_F(TouchTest, MovingThePointerWithoutAPressDoesNotTurn) {
  DragTo(Centre(padRect_));
  Frames(1);
  DragTo(Centre(padRect_) + Vector2(100, 100));
  Frames(1);
  EXPECT_FLOAT_EQ(look_->yaw(), 0.0f);
  EXPECT_FLOAT_EQ(look_->pitch(), 0.0f);
}

// Two thumbs at once, as on a phone: one walks on the stick while the other
// turns on the pad; each control follows its own finger, and lifting one
// leaves the other acting.
TEST_F(TouchTest, TwoFingersWalkAndLookAtOnce) {
  engine::InputState& input = engine_.input();
  input.TouchDown(7, Centre(stick_));
  input.TouchDown(9, Centre(padRect_));
  Frames(1);
  ASSERT_TRUE(joystick_->dragging());
  ASSERT_TRUE(pad_->dragging());
  EXPECT_EQ(input.primaryTouch(), 7);  // the first finger is the pointer, the second only a touch
  input.TouchMove(7, Centre(stick_) + Vector2(0, -radius_ * 0.5f));
  input.TouchMove(9, Centre(padRect_) + Vector2(30, 0));
  EXPECT_NEAR(joystick_->value().y, 0.5f, 1e-4f);
  EXPECT_EQ(pad_->delta(), Vector2(30, 0));
  const Vector3 start = Flat();
  Frames(1);
  EXPECT_NEAR(look_->yaw(), 6.0f, 1e-3f);
  Frames(59);
  EXPECT_GT(glm::length(Flat() - start), 0.5f * controller_->walkSpeed * 0.9f);
  // The walking finger lifts: the stick rests, the pad still follows its finger.
  input.TouchUp(7, Centre(stick_));
  EXPECT_EQ(joystick_->value(), Vector2(0.0f));
  Frames(1);
  input.TouchMove(9, Centre(padRect_) + Vector2(50, 0));
  EXPECT_EQ(pad_->delta(), Vector2(20, 0));
  Frames(1);
  EXPECT_NEAR(look_->yaw(), 10.0f, 1e-3f);
  EXPECT_FALSE(joystick_->dragging());
  input.TouchUp(9, Centre(padRect_));
  Frames(1);
  EXPECT_TRUE(input.touches().empty());
  EXPECT_FALSE(pad_->dragging());
}

}  // namespace
