/*
 * Reads steady and per-thread CPU time in seconds, and moves the game clock on from the frame
 * length handed to Advance, summing real and scaled time side by side.
 */
#include "engine/Clock.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/Log.hpp"

namespace engine {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds() {
#ifndef __EMSCRIPTEN__
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
  return SteadySeconds();
}

void Clock::Advance(double unscaledDelta) {
  // A single NaN added to the running totals would stay in them, so bad lengths count as 0.
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0) unscaledDelta = 0.0;
  unscaledDelta = std::min(unscaledDelta, kMaximumDelta);
  // The first call leaves the frame count as it is.
  if (started_) ++frameCount_;
  started_ = true;
  unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
  deltaTime_ = static_cast<float>(unscaledDelta * timeScale_);
  unscaledTime_ += unscaledDelta;
  time_ += unscaledDelta * timeScale_;
}

void Clock::SetTimeScale(float scale) {
  // Rejected scales keep the previous one in force.
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::Error("Time scale must be a finite number of at least 0; " + std::to_string(scale) + " ignored.");
    return;
  }
  timeScale_ = scale;
}

}  // namespace engine
