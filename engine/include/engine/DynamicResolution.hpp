// DynamicResolution: the scale of the window at which the 3-D scene is drawn,
// chosen frame by frame to hold a frame time (16.7 ms, 60 frames a second) on
// a machine too weak to fill every pixel in time. The interface is not
// scaled; only the scene's own framebuffer is.
//
//   DynamicResolution auto_;
//   each frame: auto_.AddFrame(secondsTheFrameKeptTheMachineBusy);
//               quality.sceneRenderScale = auto_.scale();
//
// It judges the median of a short window of frames (a quarter of a second),
// so one hitch does not move it. Over the target it scales down at once, as
// far as the pixel count says it must (the cost of a frame taken as growing
// with the square of the scale); well under the target (below three quarters
// of it) it scales up in small steps. Between the two it holds: the band is
// what keeps it from pumping. Because only part of a frame's cost grows with
// its pixels, each step lands on the near side of the goal: it closes in, it
// does not overshoot. Frames longer than a quarter of a second (a load, a
// stall) are not judged at all.
//
// Feed it the time a frame kept the machine busy: a frame that waits for the
// display's vertical blank never looks cheaper than the blank interval.
#pragma once

#include <vector>

namespace engine {

class DynamicResolution {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.0f;
  static constexpr double kTargetSeconds = 1.0 / 60.0;

  explicit DynamicResolution(double targetSeconds = kTargetSeconds, float startScale = kMaxScale);

  // Reports how long the last frame took; may change scale() for the next.
  void AddFrame(double seconds);
  // The scale to draw the next frame at, kMinScale to kMaxScale.
  float scale() const { return scale_; }
  // Starts over at `scale` (a new level, a resized window).
  void Reset(float scale = kMaxScale);

  double targetSeconds() const { return target_; }

 private:
  void Judge(double median);

  double target_;
  float scale_;
  std::vector<double> window_;
  double windowSeconds_ = 0.0;
  bool skipNext_ = false;  // the first frame at a new scale pays for the change
};

}  // namespace engine
