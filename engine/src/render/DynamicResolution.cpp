#include "engine/DynamicResolution.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How long a window of frames lasts before it is judged, and the fewest
// frames a judgement takes.
constexpr double kWindowSeconds = 0.25;
constexpr std::size_t kMinWindowFrames = 5;
// A frame this long is a load or a stall, not the cost of drawing, unless
// this many come in a row: then it is the pace of a machine far too weak
// for the scale (a phone drawing WebGL on its CPU), which must drop at once.
// Longer than kLongestFrame, a frame is a stall whatever follows.
constexpr double kStallSeconds = 0.25;
constexpr std::size_t kSlowRun = 5;
constexpr double kLongestFrame = 5.0;
// Over the target: aim a little below it. Under this share of the target:
// there is room to scale up, aiming below the target again.
constexpr double kDownAim = 0.9;
constexpr double kUpBelow = 0.75;
constexpr double kUpAim = 0.85;
// Scaling up goes in steps of at most this much a window.
constexpr float kMaxUpStep = 0.1f;
// Scales are kept on a grid, so the framebuffer is not made anew for a
// difference no one could see.
constexpr float kGrid = 1.0f / 40.0f;

}  // namespace

DynamicResolution::DynamicResolution(double targetSeconds, float startScale) : target_(targetSeconds) {
  Reset(startScale);
}

void DynamicResolution::Reset(float scale) {
  scale_ = std::clamp(scale, kMinScale, kMaxScale);
  window_.clear();
  windowSeconds_ = 0.0;
  slowRun_.clear();
  skipNext_ = false;
}

void DynamicResolution::AddFrame(const FrameCost& frame) {
  // A stall (a load, the window dragged) is not the cost of drawing; a run
  // of them is.
  if (!(frame.seconds > 0.0)) return;
  if (frame.seconds > kStallSeconds) {
    if (frame.seconds > kLongestFrame) {
      slowRun_.clear();
      return;
    }
    slowRun_.push_back(std::max(frame.cpuSeconds, frame.gpuSeconds.value_or(0.0)));
    if (slowRun_.size() < kSlowRun) return;
    auto middle = slowRun_.begin() + static_cast<std::ptrdiff_t>(slowRun_.size() / 2);
    std::nth_element(slowRun_.begin(), middle, slowRun_.end());
    const double median = *middle;
    slowRun_.clear();
    window_.clear();
    windowSeconds_ = 0.0;
    skipNext_ = false;
    if (median > 0.0) Judge(median);
    return;
  }
  slowRun_.clear();
  if (skipNext_) {
    skipNext_ = false;
    return;
  }
  // The main thread and the GPU work side by side: the slower sets the pace.
  const double cost = std::max(frame.cpuSeconds, frame.gpuSeconds.value_or(0.0));
  if (!(cost > 0.0) || cost > kStallSeconds) return;
  // The window lasts a quarter second of the clock, however cheap its frames.
  window_.push_back(cost);
  windowSeconds_ += frame.seconds;
  if (windowSeconds_ < kWindowSeconds || window_.size() < kMinWindowFrames) return;
  auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
  std::nth_element(window_.begin(), middle, window_.end());
  const double median = *middle;
  window_.clear();
  windowSeconds_ = 0.0;
  Judge(median);
}

void DynamicResolution::Judge(double median) {
  float next = scale_;
  if (median > target_) {
    next = scale_ * static_cast<float>(std::sqrt(kDownAim * target_ / median));
    next = std::floor(next / kGrid) * kGrid;
  } else if (median < kUpBelow * target_) {
    next = std::min(scale_ * static_cast<float>(std::sqrt(kUpAim * target_ / median)), scale_ + kMaxUpStep);
    next = std::floor(next / kGrid + 1e-3f) * kGrid;
  }
  next = std::clamp(next, kMinScale, kMaxScale);
  if (next != scale_) {
    scale_ = next;
    skipNext_ = true;
  }
}

}  // namespace engine
