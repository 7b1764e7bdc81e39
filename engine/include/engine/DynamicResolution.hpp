// DynamicResolution: the scale of the window at which the 3-D scene is drawn,
// chosen frame by frame to hold a frame time (16.7 ms, 60 frames a second) on
// a machine too weak to fill every pixel in time. The interface is not
// scaled; only the scene's own framebuffer is.
//
//   DynamicResolution auto_;
//   each frame: auto_.AddFrame({frameSeconds, mainThreadCpuSeconds, gpuSeconds});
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
// stall) are not judged at all, unless five come in a row: a machine that
// slow is judged on those.
//
// It judges what a frame cost, not how long it lasted: with vsync every frame
// lasts a whole refresh interval however cheap it was, and a frame that costs
// more than the interval lasts two. The cost is the larger of the main
// thread's CPU time (which stands still while it waits for vsync, wherever
// the driver makes it wait), and the GPU's time for the frame, where the
// driver can time it (GpuTimer). The two run
// side by side, so the slower one sets the pace. The GPU's figure arrives a
// few frames late: the median, and the frame left out after each change, keep
// the few late figures from an old scale from deciding.
#pragma once

#include <optional>
#include <vector>

namespace engine {

// What one frame cost, as the frame loop measured it.
struct FrameCost {
  // From the start of this frame to the start of the next, waits for the
  // display included: what the clock saw.
  double seconds = 0.0;
  // The main thread's part of the frame: the CPU time it used, the swap of
  // the buffers and any other wait (for the display, for the GPU) left out.
  double cpuSeconds = 0.0;
  // How long a recent frame kept the GPU; none where the driver cannot time
  // it (then the main thread's part stands alone).
  std::optional<double> gpuSeconds;

  // A frame that did not wait for the display: its length is its cost.
  static FrameCost Unsynchronised(double seconds) { return {seconds, seconds, std::nullopt}; }
};

class DynamicResolution {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.0f;
  static constexpr double kTargetSeconds = 1.0 / 60.0;

  explicit DynamicResolution(double targetSeconds = kTargetSeconds, float startScale = kMaxScale);

  // Reports what the last frame cost; may change scale() for the next.
  void AddFrame(const FrameCost& frame);
  // Reports a frame that did not wait for the display, `seconds` long.
  void AddFrame(double seconds) { AddFrame(FrameCost::Unsynchronised(seconds)); }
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
  std::vector<double> slowRun_;  // the costs of the latest frames over the stall limit, in a row
  double windowSeconds_ = 0.0;
  bool skipNext_ = false;  // the first frame at a new scale pays for the change
};

}  // namespace engine
