/*
 * Drives a CameraControl with on-screen buttons and with keys, and checks the camera's field of
 * view and the looping zoom sound after a stretch of simulated time. Input is set first and frames
 * are run afterwards, since the component reacts during a frame. The expected angles follow from a
 * speed of 25 degrees per second, held between 3 and 60.
 */
#include "../GameFixture.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Ui.hpp"
#include "engine/World.hpp"

namespace {

using engine::Key;
using testing_support::GameTest;

// The zoom sound loops, so it plays until something stops it.
constexpr const char* kScene = R"({"objects": [
  {"id": "events", "components": [{"type": "EventSystem"}]},
  {"id": "cam", "name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60},
    {"type": "AudioSource", "clip": "static", "loop": true}]},
  {"id": "zoom", "name": "Zoom", "components": [{"type": "CameraControl", "cameraPlayer": {"ref": "cam"},
    "audioSource": {"ref": "cam"}, "plusButton": {"ref": "plus"}, "minusButton": {"ref": "minus"}}]},
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "plus", "name": "Plus",
     "components": [{"type": "Button", "text": "+", "anchor": [0.3, 0.5]}, {"type": "HoldButton"}]},
    {"id": "minus", "name": "Minus",
     "components": [{"type": "Button", "text": "-", "anchor": [0.7, 0.5]}, {"type": "HoldButton"}]}
  ]}
]})";

class CameraControlTest : public GameTest {
 protected:
  void SetUp() override {
    LoadScene(kScene);
    Frames(1);
  }
  float fov() { return Get<engine::Camera>("Camera").fieldOfView; }
  engine::AudioSource& sound() { return Get<engine::AudioSource>("Camera"); }
  // Gives the point to press, in the coordinates of the canvas's own rectangles. A missing
  // rectangle is recorded with EXPECT and answered with the origin, because the ASSERT macros
  // cannot be used in a function that returns a value.
  engine::Vector2 Centre(const char* button) {
    const engine::Rect* r = world().FindObjectOfType<engine::Canvas>()->RectOf(Get<engine::Button>(button));
    EXPECT_NE(r, nullptr);
    return r ? engine::Vector2{r->x + r->width / 2, r->y + r->height / 2} : engine::Vector2{0.0f};
  }
};

TEST_F(CameraControlTest, HeldMinusButtonNarrowsAtZoomSpeedDownToThree) {
  const engine::Vector2 at = Centre("Minus");
  engine_.input().PointerDown(at);
  Frames(1);  // the canvas takes the press after this frame's updates
  Seconds(1.0);
  // One second at 25 degrees per second takes 60 to 35. The tolerance covers one frame more or
  // less, about 0.42 degrees.
  EXPECT_NEAR(fov(), 35.0f, 0.5f);
  EXPECT_TRUE(sound().isPlaying());
  // Two more seconds would lead to -15, so the value must stop at the lower bound.
  Seconds(2.0);
  EXPECT_FLOAT_EQ(fov(), 3.0f);

  engine_.input().PointerUp(at);
  Frames(1);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(fov(), 3.0f);
  EXPECT_TRUE(sound().isPlaying()) << "releasing a button leaves the sound on";

  Press(Key::Alpha1);
  Seconds(1.0);
  // Key 1 widens again from the bound: 3 + 25 = 28.
  EXPECT_NEAR(fov(), 28.0f, 0.5f);
  Release(Key::Alpha1);
  // The release takes effect when the next frame runs, so the angle is read as `held` after it.
  Frames(1);
  EXPECT_FALSE(sound().isPlaying()) << "releasing the key stops it";
  const float held = fov();
  Seconds(0.5);
  EXPECT_FLOAT_EQ(fov(), held);
}

TEST_F(CameraControlTest, KeysWidenAndNarrowWithinBounds) {
  Press(Key::Alpha2);
  Seconds(1.0);
  EXPECT_NEAR(fov(), 35.0f, 0.5f);
  Release(Key::Alpha2);
  Frames(1);
  Press(Key::Alpha1);
  // Three seconds from 35 would reach 110, well past the upper bound.
  Seconds(3.0);
  EXPECT_FLOAT_EQ(fov(), 60.0f) << "never wider than 60";
  Release(Key::Alpha1);
  Frames(1);
}

TEST_F(CameraControlTest, KeyAndButtonTogetherBothApply) {
  const engine::Vector2 at = Centre("Minus");
  engine_.input().PointerDown(at);
  Frames(1);
  Press(Key::Alpha2);
  Seconds(0.5);
  EXPECT_NEAR(fov(), 35.0f, 0.8f) << "two steps a frame: 50 degrees per second";
}

}  // namespace
