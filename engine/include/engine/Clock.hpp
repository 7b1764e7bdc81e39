// Clock: the frame clock behind Time. The backend feeds it one unscaled delta
// a frame (fixed in the headless backend, measured on the desktop).
#pragma once

#include <cstdint>

namespace engine {

// Seconds on the system's steady clock, for backends that pace or time frames
// in real time; only differences between two readings mean anything.
double SteadySeconds();
// Seconds of CPU time the calling thread has used: unlike the steady clock it
// stands still while the thread sleeps or waits (for vsync, for the GPU). In a
// web page, where the browser's waits are outside the program's frames, it is
// the steady clock.
double ThreadCpuSeconds();

class Clock {
 public:
  // Starts a frame that lasted `unscaledDelta` seconds of real time.
  void Advance(double unscaledDelta);

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  // Negative or non-finite scales are refused (logged) and leave it unchanged.
  void SetTimeScale(float scale);
  // Index of the current frame, 0 for the first (and before it).
  std::uint64_t frameCount() const { return frameCount_; }
  // Index of the frame the next Advance starts.
  std::uint64_t nextFrame() const { return started_ ? frameCount_ + 1 : 0; }

  // Frames a second the program aims for; -1 means as fast as the backend goes.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Deltas longer than this are clamped, so that a stall (a debugger, a slow
  // load) does not make the game jump.
  static constexpr double kMaximumDelta = 1.0 / 3.0;

 private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  int targetFrameRate_ = -1;
  std::uint64_t frameCount_ = 0;
  bool started_ = false;
};

}  // namespace engine
